/*
 * Holds the pairing view's state and decides its page. Start picks relay pending or intro from the
 * key source, then registers once for relay login reports and session notifications. Those reports
 * arrive from other threads and reach the page setters, which run their work on the main thread
 * through OnMainThread. RequestPairingKey moves to the key page and sets the key; Tick counts it
 * down until Expire. SetPage clears the key whenever the key page is left, and Notify passes each
 * change to the listener.
 */
#include "views/pairing/PairingWndModel.h"

#include "platform/MainThread.h"

#include <cstdio>

namespace DarIdadod::View {

CPairingWndModel::CPairingWndModel(IPairingKeySource* keys, ISessionStatusSource* session)
    : keys_(keys), session_(session)
{
}

CPairingWndModel::~CPairingWndModel()
{
    // alive_ is reset first, so work already posted finds the model dead before the watchers are
    // removed.
    alive_.reset();
    // Only what Start registered is unregistered.
    if (registered_) {
        if (keys_)
            keys_->SetRelayWatcher({});
        if (session_)
            session_->UnregisterObserver(this);
    }
}

void CPairingWndModel::Start()
{
    if (keys_ && keys_->IsRelayLoggedIn())
        ShowIntroPage();
    else
        ShowRelayPendingPage();
    // A later Start recomputes the page but registers the watcher and observer only once.
    if (registered_)
        return;
    registered_ = true;
    if (keys_) {
        keys_->SetRelayWatcher([this, alive = std::weak_ptr<bool>(alive_)](bool loggedIn) {
            // The relay reports from its connection thread; the model may be
            // gone by the time the main thread runs this.
            Platform::MainThread::PostWhileAlive(alive, [this, loggedIn] { OnRelayConnection(loggedIn); });
        });
    }
    if (session_) {
        session_->RegisterObserver(this);
        // A session that was already running when Start ran would otherwise not show until the
        // next notification.
        if (session_->IsSessionConnected())
            ShowConnectedPage();
    }
}

void CPairingWndModel::OnMainThread(std::function<void()> work)
{
    Platform::MainThread::RunWhileAlive(alive_, std::move(work));
}

void CPairingWndModel::SetPcName(std::string name)
{
    OnMainThread([this, name = std::move(name)] {
        pcName_ = name;
        Notify(Change::PcName);
    });
}

void CPairingWndModel::ShowIntroPage()
{
    OnMainThread([this] {
        connected_ = false;
        deviceName_.clear();
        SetPage(PairingPage::Intro);
    });
}

void CPairingWndModel::ShowRelayPendingPage()
{
    OnMainThread([this] { SetPage(PairingPage::RelayPending); });
}

void CPairingWndModel::ShowConnectedPage()
{
    OnMainThread([this] {
        std::string name = session_ ? session_->SessionDeviceName() : std::string();
        connected_ = true;
        // An empty name, or no session source, becomes kUnknownSessionName.
        deviceName_ = name.empty() ? kUnknownSessionName : std::move(name);
        SetPage(PairingPage::Connected);
    });
}

void CPairingWndModel::OnControllerNotification(int message)
{
    switch (message) {
    // Both a login that begins and a session that ends return to intro; other messages change
    // nothing.
    case kNotifyLoginBegun:
    case kNotifySessionEnded:
        ShowIntroPage();
        break;
    case kNotifySessionStarted:
        ShowConnectedPage();
        break;
    default:
        break;
    }
}

void CPairingWndModel::OnRelayConnection(bool loggedIn)
{
    if (loggedIn)
        ShowIntroPage();
    else
        ShowRelayPendingPage();
}

bool CPairingWndModel::RequestPairingKey()
{
    std::string key;
    int seconds = 0;
    // With no key source, or a refused request, the page stays as it is and only KeyFailed is
    // reported.
    if (!keys_ || !keys_->RequestKey(key, seconds)) {
        Notify(Change::KeyFailed);
        return false;
    }
    // The page changes before the key is set, so the listener sees Page first and then the Key
    // change that starts the timer. On a retry from the key page, SetPage changes nothing.
    SetPage(PairingPage::Key);
    SetKey(std::move(key), seconds);
    return true;
}

void CPairingWndModel::CancelKey()
{
    if (!keyText_.empty() && keys_)
        keys_->WithdrawKey();
    // The same rule as Start: intro only while the relay is logged in.
    if (keys_ && keys_->IsRelayLoggedIn())
        ShowIntroPage();
    else
        ShowRelayPendingPage();
}

void CPairingWndModel::Tick()
{
    if (!timerRunning_)
        return;
    // For example, with 2 seconds left the first tick leaves 1 and reports Countdown; the second
    // reaches 0 and expires the key.
    --remainingSeconds_;
    if (remainingSeconds_ <= 0) {
        Expire();
        return;
    }
    Notify(Change::Countdown);
}

std::string CPairingWndModel::CountdownText() const
{
    // A negative count is clamped to 0; 125 seconds gives "02:05".
    const int seconds = remainingSeconds_ > 0 ? remainingSeconds_ : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void CPairingWndModel::SetPage(PairingPage page)
{
    if (page_ == PairingPage::Key && page != PairingPage::Key) {
        // A key page that is left drops its key: it was withdrawn, used by
        // the phone that logged in, or belongs to a relay login that ended.
        keyText_ = "****";
        totalSeconds_ = remainingSeconds_ = 0;
        expired_ = false;
        timerRunning_ = false;
    }
    // Only a real change is reported, so SetPage(Key) on a retry stays quiet. Leaving the key page
    // still resets the key state above.
    const bool changed = page_ != page;
    page_ = page;
    if (changed)
        Notify(Change::Page);
}

void CPairingWndModel::SetKey(std::string key, int seconds)
{
    keyText_ = std::move(key);
    totalSeconds_ = remainingSeconds_ = seconds;
    expired_ = false;
    // A key with no validity expires at once and shows "----" without starting the countdown.
    if (seconds <= 0) {
        Expire();
        return;
    }
    timerRunning_ = true;
    Notify(Change::Key);
}

void CPairingWndModel::Expire()
{
    keyText_ = "----";
    remainingSeconds_ = 0;
    expired_ = true;
    timerRunning_ = false;
    Notify(Change::Key);
}

void CPairingWndModel::Notify(Change change)
{
    // Without a listener the change is dropped, but the state has already been updated.
    if (listener_)
        listener_(change);
}

}  // namespace DarIdadod::View
