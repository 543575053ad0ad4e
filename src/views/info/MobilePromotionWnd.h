#pragma once

// The mobile promotion window: the language pack's promotion picture (274)
// on white, the two store buttons below it, a close button at the top
// right. The controller shows it in place of the main window while the
// promotion is due; its close button lets the main window take its place.
// A press on the body drags it; the desktop's close requests are ignored.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/info/StoreButtons.h"

#include <memory>

namespace DarIdadod::View {

class IMobilePromotionWndHandler;

class CMobilePromotionWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadod Mobile Promotion Wnd";
    static constexpr QSize kSize{600, 565};
    static constexpr int kCloseId = 26230;
    static constexpr int kFirstStoreId = 26231;
    static constexpr int kSecondStoreId = 26232;
    static constexpr int kEdgeGap = 1;
    static constexpr int kPictureTop = 42;
    // The store buttons' top is the picture's height plus this.
    static constexpr int kButtonsBelowPicture = 57;
    // The store buttons stay at least this far above the bottom edge: a
    // pack picture too tall for the window must not push them out of it,
    // and without a picture they sit there.
    static constexpr int kBottomMargin = 20;
    static constexpr const char* kMissingPictureText = "Image Not Found!";

    // The handler (the controller) must outlive the window.
    explicit CMobilePromotionWnd(IMobilePromotionWndHandler* handler);
    ~CMobilePromotionWnd() override;

    CxSkinButton* CloseButton() const { return close_.get(); }
    CxSkinButton* FirstStoreButton() const { return stores_ ? stores_->First() : nullptr; }
    CxSkinButton* SecondStoreButton() const { return stores_ ? stores_->Second() : nullptr; }
    // Where the store buttons stand, for the picture in the pack in use.
    QRect StoresRect() const { return storesRect_; }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut();

    IMobilePromotionWndHandler* handler_;
    std::unique_ptr<CxSkinButton> close_;
    std::unique_ptr<CStoreButtons> stores_;
    QRect storesRect_;
};

}  // namespace DarIdadod::View
