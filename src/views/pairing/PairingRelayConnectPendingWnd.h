#pragma once

// The pairing page while the relay client is not logged in: the PC name,
// the waiting illustration and text 169.

#include "language/UiText.h"
#include "views/framework/DarIdadodWnd.h"

namespace DarIdadod::View {

class CPairingRelayConnectPendingWnd final : public IDarIdadodWnd {
public:
    static constexpr Language::UiText kText = Language::UiText::RelayPending;

    void SetPcName(const QString& name);
    // Where the text goes (below the illustration, centred vertically).
    QRect TextRect() const;

    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override { update(); }

private:
    QString pcName_;
};

}  // namespace DarIdadod::View
