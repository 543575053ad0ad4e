#pragma once

// The behaviour of the pairing view without drawing: which of the four pages
// shows (relay pending, intro, key, connected), the pairing key with its
// countdown and expiry, and the name of the connected phone. The controller
// and the relay report from their own threads; every page change happens on
// the main thread (a call from elsewhere is posted there). The countdown
// advances by Tick, once a second, from whoever draws the model.

#include "views/framework/ControllerObserver.h"
#include "views/framework/SessionStatusSource.h"
#include "views/pairing/PairingKeySource.h"

#include <functional>
#include <memory>
#include <string>

namespace DarIdadod::View {

enum class PairingPage { RelayPending, Intro, Key, Connected };

class CPairingWndModel final : public IControllerObserver {
public:
    enum class Change {
        Page,       // another page shows
        Key,        // a new key, or the key expired
        Countdown,  // one second less
        KeyFailed,  // a key request failed: the page stays, the user is told
        PcName,
    };
    using Listener = std::function<void(Change)>;

    static constexpr const char* kKeyFailedText = "키 발급 실패";
    static constexpr const char* kUnknownSessionName = "Unknown Name Device";
    static constexpr const char* kNoDeviceName = "[Unknown Device]";

    // Both must outlive the model; either may be null (no relay, no controller).
    CPairingWndModel(IPairingKeySource* keys, ISessionStatusSource* session);
    ~CPairingWndModel() override;

    CPairingWndModel(const CPairingWndModel&) = delete;
    CPairingWndModel& operator=(const CPairingWndModel&) = delete;

    // Called on the main thread, after each change.
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    // The page at creation, then registration with the controller and the
    // relay; a session already connected shows the connected page.
    void Start();

    void SetPcName(std::string name);
    void ShowIntroPage();
    void ShowRelayPendingPage();
    void ShowConnectedPage();

    // The request and retry buttons: a new key on the key page, or the
    // failure reported and nothing else changed. Main thread.
    bool RequestPairingKey();
    // The cancel button: the key is withdrawn, then intro or relay pending.
    void CancelKey();
    // One second of the key's validity.
    void Tick();

    void OnControllerNotification(int message) override;
    void OnRelayConnection(bool loggedIn);

    PairingPage Page() const { return page_; }
    const std::string& PcName() const { return pcName_; }
    bool IsConnected() const { return connected_; }
    const std::string& DeviceName() const { return deviceName_; }
    // "****" before a key, "----" after expiry.
    const std::string& KeyText() const { return keyText_; }
    int TotalSeconds() const { return totalSeconds_; }
    int RemainingSeconds() const { return remainingSeconds_; }
    bool IsExpired() const { return expired_; }
    bool TimerRunning() const { return timerRunning_; }
    // "%02d:%02d" of the remaining time; "00:00" when none.
    std::string CountdownText() const;

private:
    // Runs `work` now on the main thread, else posts it there.
    void OnMainThread(std::function<void()> work);
    void SetPage(PairingPage page);
    void SetKey(std::string key, int seconds);
    void Expire();
    void Notify(Change change);

    IPairingKeySource* keys_;
    ISessionStatusSource* session_;
    Listener listener_;
    PairingPage page_ = PairingPage::RelayPending;
    std::string pcName_;
    bool connected_ = false;
    std::string deviceName_;
    std::string keyText_ = "****";
    int totalSeconds_ = 0;
    int remainingSeconds_ = 0;
    bool expired_ = false;
    bool timerRunning_ = false;
    bool registered_ = false;
    // Cleared on destruction, so that work still queued for the main thread does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::View
