#pragma once

// The two large store buttons of the about view and the promotion window,
// side by side, 15 pixels apart: the first opens the store address of text
// 200, the second that of text 201.

#include "views/framework/SkinButton.h"

#include <QRect>

#include <memory>

class QWidget;

namespace DarIdadod::View {

class CStoreButtons {
public:
    static constexpr int kGap = 15;
    // The window names the buttons are known by.
    static constexpr const char* kFirstName = "GooglePlay";
    static constexpr const char* kSecondName = "AppStore";

    // Shown children of `parent`.
    explicit CStoreButtons(QWidget& parent);
    ~CStoreButtons();

    CStoreButtons(const CStoreButtons&) = delete;
    CStoreButtons& operator=(const CStoreButtons&) = delete;

    CxSkinButton* First() const { return first_.get(); }
    CxSkinButton* Second() const { return second_.get(); }

    // Both buttons with the gap between them.
    QSize PairSize() const;
    // Puts the pair centred across `width` with its top at `top`; the
    // rectangle it covers.
    QRect PlaceCentred(int width, int top);

private:
    std::unique_ptr<CxSkinButton> first_;
    std::unique_ptr<CxSkinButton> second_;
};

}  // namespace DarIdadod::View
