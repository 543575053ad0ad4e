#pragma once

// The tutorial: eight pages, each a picture of the language pack in use
// (249 to 256) filling the window, with a close button at the top right,
// previous and next buttons at the sides, a row of page dots and, on the
// last page, the start button. Every appearance starts at the first page.
// A press on the page drags the window; the desktop's close requests are
// ignored (the close button is the way out).

#include "views/framework/ControlEvents.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/PageControl.h"
#include "views/framework/SkinButton.h"
#include "views/framework/SkinImageIds.h"
#include "views/info/TutorialWndModel.h"

#include <memory>

namespace DarIdadod::View {

class ITutorialWndHandler;

class CTutorialWnd final : public IDarIdadodWnd, public IPageControlEvent {
public:
    static constexpr const char* kWindowName = "DarIdadod Tutorial Wnd";
    static constexpr QSize kSize{600, 565};
    static constexpr int kCloseId = 26214;
    static constexpr int kPreviousId = 26215;
    static constexpr int kNextId = 26216;
    static constexpr int kStartId = 26217;
    // The close and next buttons keep this far from the edges.
    static constexpr int kEdgeGap = 1;
    static constexpr int kDotsTop = 165;
    static constexpr int kStartTop = 211;
    static constexpr QSize kStartSize{170, 46};

    // The handler (the controller) must outlive the window.
    explicit CTutorialWnd(ITutorialWndHandler* handler);
    ~CTutorialWnd() override;

    CTutorialWndModel& Model() { return model_; }
    int Page() const { return model_.Page(); }

    CxSkinButton* CloseButton() const { return close_.get(); }
    CxSkinButton* PreviousButton() const { return previous_.get(); }
    CxSkinButton* NextButton() const { return next_.get(); }
    CxSkinButton* StartButton() const { return start_.get(); }
    CPageControl* PageControl() const { return dots_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    void OnShowView() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

    bool CanChangePage(CPageControl* control, int index) override;
    void OnPageChanged(CPageControl* control, int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The buttons and dots of the page shown, and a repaint.
    void ShowPage();
    void PlaceStart();

    ITutorialWndHandler* handler_;
    CTutorialWndModel model_;
    std::unique_ptr<CxSkinButton> close_;
    std::unique_ptr<CxSkinButton> previous_;
    std::unique_ptr<CxSkinButton> next_;
    std::unique_ptr<CxSkinButton> start_;
    std::unique_ptr<CPageControl> dots_;
};

}  // namespace DarIdadod::View
