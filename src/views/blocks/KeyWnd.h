#pragma once

// The key display: up to four characters of a pairing key or authorisation
// code drawn as large digit pictures side by side, each underlined in orange.
// "****" stands for a key not yet given (or a fixed code), "----" for one
// that expired.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinImageIds.h"

#include <QChar>
#include <QString>

namespace DarIdadod::View {

class CKeyWnd final : public IDarIdadodWnd {
public:
    static constexpr QSize kSize{390, 110};
    static constexpr int kCellWidth = 100;
    static constexpr int kMaxCharacters = 4;
    // The orange underline: the first 90 pixels of a cell, rows 104 to 109.
    static constexpr int kBarWidth = 90;
    static constexpr int kBarTop = 104;
    static constexpr int kBarBottom = 110;

    CKeyWnd();

    void SetKeyText(const QString& text);
    const QString& KeyText() const { return text_; }

    // The picture a character is drawn with.
    static SkinImageId ImageOf(QChar character);

    bool DrawView(QPainter& painter, const QRect& client) override;

private:
    QString text_ = QStringLiteral("****");
};

}  // namespace DarIdadod::View
