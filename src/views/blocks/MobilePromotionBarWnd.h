#pragma once

// The bar at the top of the pairing page that invites the user to get the
// phone app: the app's picture, a line of text and the two store buttons at
// the right, each opening its store page from the language pack.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"

#include <memory>

namespace DarIdadod::View {

class CMobilePromotionBarWnd final : public IDarIdadodWnd {
public:
    // The name the pairing intro page gives its bar.
    static constexpr const char* kWindowName = "DarIdadodMobilePromotionBar";
    static constexpr int kHeight = 55;
    static constexpr QPoint kPicturePosition{16, 16};
    // The text starts this far right of the picture's width.
    static constexpr int kTextLeftOfPicture = 22;
    static constexpr int kRightMargin = 16;
    static constexpr int kButtonGap = 4;
    static constexpr int kPoints = 12;
    static constexpr int kFirstStoreId = 1536;
    static constexpr int kSecondStoreId = 1537;

    CMobilePromotionBarWnd();
    ~CMobilePromotionBarWnd() override;

    CxSkinButton* FirstStoreButton() const { return firstStore_.get(); }
    CxSkinButton* SecondStoreButton() const { return secondStore_.get(); }
    // Where the text goes: between the picture and the first store button.
    QRect TextRect() const;

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    std::unique_ptr<CxSkinButton> firstStore_;
    std::unique_ptr<CxSkinButton> secondStore_;
};

}  // namespace DarIdadod::View
