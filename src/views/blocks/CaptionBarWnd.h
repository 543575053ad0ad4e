#pragma once

// The caption bar along the top of the main window and of some popups: the
// logo at the left, close and minimise buttons at the right as its flags
// ask, and a press anywhere else on it drags the window it belongs to. It
// spans its parent's width, following its size.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/framework/SkinImageIds.h"

#include <memory>

namespace DarIdadod::View {

class CCaptionBarWnd final : public IDarIdadodWnd {
public:
    enum ButtonFlag { kCloseButton = 1, kMinimiseButton = 2 };

    // The name the main window gives its caption bar.
    static constexpr const char* kWindowName = "DarIdadodCaptionBarWnd";
    static constexpr int kHeight = 30;
    static constexpr int kCloseId = 1280;
    static constexpr int kMinimiseId = 1281;
    // Between the minimise button and the close button.
    static constexpr int kButtonGap = 5;

    explicit CCaptionBarWnd(int buttonFlags);
    ~CCaptionBarWnd() override;

    // Where the bar belongs in a parent of `parentSize`: the top 30 pixels, full width.
    static QRect PlaceIn(QSize parentSize);

    int ButtonFlags() const { return flags_; }
    // Null without the flag.
    CxSkinButton* CloseButton() const { return close_.get(); }
    CxSkinButton* MinimiseButton() const { return minimise_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    const int flags_;
    std::unique_ptr<CxSkinButton> close_;
    std::unique_ptr<CxSkinButton> minimise_;
};

}  // namespace DarIdadod::View
