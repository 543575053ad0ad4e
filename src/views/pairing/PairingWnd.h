#pragma once

// The pairing view, content of the main window's first tab: it shows one of
// four pages (relay pending, intro, key, connected) as CPairingWndModel
// says, runs the key's one-second countdown (also while another tab shows)
// and tells the user in a message box when no key could be had.

#include "platform/MainThread.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/pairing/PairingConnectedWnd.h"
#include "views/pairing/PairingIntroWnd.h"
#include "views/pairing/PairingKeyWnd.h"
#include "views/pairing/PairingRelayConnectPendingWnd.h"
#include "views/pairing/PairingWndModel.h"

#include <functional>
#include <memory>

namespace DarIdadod::View {

class CPairingWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kPageName = "DarIdadodPairingWnd";
    static constexpr int kTimerMs = 1000;

    // `keys` and `session` must outlive the view (either may be null);
    // `disconnect` ends the phone session.
    CPairingWnd(IPairingKeySource* keys, ISessionStatusSource* session, std::function<void()> disconnect);
    ~CPairingWnd() override;

    // How a failed key request is told; a message box without one.
    void SetFailureNotice(std::function<void(const QString&)> notice) { failureNotice_ = std::move(notice); }

    CPairingWndModel& Model() { return model_; }
    void SetPcName(const QString& name) { model_.SetPcName(name.toStdString()); }

    CPairingIntroWnd* IntroPage() const { return intro_.get(); }
    CPairingKeyWnd* KeyPage() const { return key_.get(); }
    CPairingConnectedWnd* ConnectedPage() const { return connected_.get(); }
    CPairingRelayConnectPendingWnd* RelayPendingPage() const { return relayPending_.get(); }
    // The page widget that shows now.
    IDarIdadodWnd* VisiblePage() const;

    void CreateContent() override;
    void DestroyContent() override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow(CPairingWndModel::Change change);
    void ShowPage();

    CPairingWndModel model_;
    std::function<void()> disconnect_;
    std::function<void(const QString&)> failureNotice_;
    ViewPtr<CPairingIntroWnd> intro_;
    ViewPtr<CPairingKeyWnd> key_;
    ViewPtr<CPairingConnectedWnd> connected_;
    ViewPtr<CPairingRelayConnectPendingWnd> relayPending_;
    Platform::MainThreadTimer timer_;
};

}  // namespace DarIdadod::View
