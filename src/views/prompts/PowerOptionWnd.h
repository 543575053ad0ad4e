#pragma once

// The power prompt: when a phone asks to power off, restart or sleep the
// PC, it shows what is about to happen, counts 30 seconds down and offers
// to run the action now or cancel it. It draws CPowerOptionWndModel, whose
// changes arrive on the main thread, and runs the model's one-second timer.
// Its caption bar's close button and any close request cancel the action.

#include "platform/MainThread.h"
#include "views/blocks/CaptionBarWnd.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/prompts/PowerOptionWndModel.h"

#include <QRect>
#include <QString>

#include <memory>

namespace DarIdadod::View {

class CPowerOptionWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadod PowerOption Wnd";
    static constexpr QSize kSize{460, 380};
    static constexpr int kExecuteId = 1048;
    static constexpr int kCancelId = 1049;
    // The heading starts this far below the caption bar.
    static constexpr int kHeadingGap = 70;
    static constexpr int kTextInset = 20;
    // Between the heading and the count row, and the row and the second line.
    static constexpr int kRowGap = 20;
    static constexpr int kLineGap = 6;
    // Between the clock and the count, and the count and the message.
    static constexpr int kClockGap = 6;
    static constexpr int kCountGap = 8;
    static constexpr int kButtonHeight = 40;
    static constexpr int kCancelWidth = 110;
    static constexpr int kButtonGap = 10;

    // The model must outlive the window.
    explicit CPowerOptionWnd(CPowerOptionWndModel& model);
    ~CPowerOptionWnd() override;

    // The execute button's width for a prompt type: 110, 130 for a restart,
    // 100 for an unknown type. A label wider than that widens the button.
    static int ExecuteWidth(int type);

    struct Layout {
        QRect heading;
        QRect clock;
        QRect count;
        QRect firstLine;
        QRect secondLine;
        QRect execute;
        QRect cancel;
    };
    const Layout& CurrentLayout() const { return layout_; }

    // What is drawn: the heading by type ("???" for an unknown one), the
    // seconds left, and the message's two lines.
    QString Heading() const;
    QString CountText() const;
    QString FirstLine() const { return firstLine_; }
    QString SecondLine() const { return secondLine_; }

    CCaptionBarWnd* CaptionBar() const { return caption_.get(); }
    CxSkinButton* ExecuteButton() const { return execute_.get(); }
    CxSkinButton* CancelButton() const { return cancel_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Follow(CPowerOptionWndModel::Change change, const CPowerOptionWndModel::Snapshot& shown);
    void FollowTimer(bool restart);
    // The texts and the execute button of the shown type.
    void TakeType();
    void LayOut();

    CPowerOptionWndModel& model_;
    CPowerOptionWndModel::Snapshot shown_;
    int textsType_ = -1;  // the type the texts and the execute button were made for
    QString firstLine_;
    QString secondLine_;
    Layout layout_;
    ViewPtr<CCaptionBarWnd> caption_;
    std::unique_ptr<CxSkinButton> execute_;
    std::unique_ptr<CxSkinButton> cancel_;
    Platform::MainThreadTimer timer_;
    // Cleared on destruction, so that work still queued for the main thread does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::View
