#pragma once

// The authorisation code window: while a new phone logs in it shows the
// code the phone's user must type, its countdown and a cancel button; with a
// fixed code it shows "****" and no countdown. It draws CAuthCodeWndModel,
// which the controller drives from the session thread of the login: the
// window follows the model on the main thread, appears when the model is
// shown (centred over the main window, else the pairing view, else the
// screen) and goes when it is hidden. It runs the model's one-second timer.
// Close requests from the desktop are ignored: only the cancel button (or
// the end of the login) closes it.

#include "platform/MainThread.h"
#include "views/blocks/CaptionBarWnd.h"
#include "views/blocks/KeyWnd.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/prompts/AuthCodeWndModel.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

namespace DarIdadod::View {

class CAuthCodeWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadod Auth Code Wnd";
    static constexpr QSize kSize{500, 440};
    static constexpr int kCancelId = 1032;
    static constexpr int kTitleTop = 60;
    // Between the title and the key display, and the key display and the clock row.
    static constexpr int kKeyGap = 20;
    // Between the clock row, the instruction and the hint.
    static constexpr int kTextGap = 10;
    // The texts' inset from the window's left and right edges.
    static constexpr int kTextInset = 20;
    // Between the clock picture and the countdown.
    static constexpr int kClockGap = 6;
    static constexpr QSize kCancelSize{90, 30};

    // The windows the prompt is centred over, when they are shown.
    struct Anchors {
        QWidget* mainWindow = nullptr;
        QWidget* pairingView = nullptr;
    };
    using AnchorSource = std::function<Anchors()>;

    // The model must outlive the window.
    explicit CAuthCodeWnd(CAuthCodeWndModel& model);
    ~CAuthCodeWnd() override;

    // Asked each time the window appears; without one it centres on the screen.
    void SetAnchorSource(AnchorSource source) { anchors_ = std::move(source); }
    // Centres the window as it appears: over the main window when that is
    // shown (restored first when minimised), else over the pairing view when
    // that is shown, else on the screen.
    void PlaceOver(const Anchors& anchors);

    // Where things are drawn for the model's state now.
    struct Layout {
        QRect title;
        QRect key;
        QRect clock;      // empty in fixed-code mode
        QRect countdown;  // empty in fixed-code mode
        QRect instruction;
        QRect hint;
        QRect cancel;
    };
    const Layout& CurrentLayout() const { return layout_; }

    CKeyWnd* KeyDisplay() const { return key_.get(); }
    CCaptionBarWnd* CaptionBar() const { return caption_.get(); }
    CxSkinButton* CancelButton() const { return cancel_.get(); }
    // The countdown as drawn ("%02d:%02d"), or the time pairing stays paused.
    QString CountdownText() const;

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // On the main thread: draws the model's state, runs its timer, and shows
    // or hides the window as the model is.
    void Follow(CAuthCodeWndModel::Change change);
    void LayOut();
    void MakeTitle();

    CAuthCodeWndModel& model_;
    AnchorSource anchors_;
    Layout layout_;
    QImage relayTitle_;  // the title as colour markup, for a login through the relay
    ViewPtr<CCaptionBarWnd> caption_;
    ViewPtr<CKeyWnd> key_;
    std::unique_ptr<CxSkinButton> cancel_;
    Platform::MainThreadTimer timer_;
    // Cleared on destruction, so that work still queued for the main thread does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::View
