/*
 * Hands out and withdraws pairing keys through whichever relay client the getter returns at each
 * call. It keeps the last issued key in key_ so that WithdrawKey can ask the relay to delete it.
 * It also forwards relay log-in reports to a single watcher, guarded by a mutex.
 */
#include "controller/PairingKeys.h"

#include "discovery/RelayClient.h"

namespace DarIdadod::Controller {

CPairingKeys::CPairingKeys(std::function<CRelayClient*()> relay) : relay_(std::move(relay)) {}

bool CPairingKeys::IsRelayLoggedIn() const
{
    const CRelayClient* relay = relay_();
    // Any state other than Offline counts as logged in, including a running guest session.
    return relay && relay->State() != RelayState::Offline;
}

bool CPairingKeys::RequestKey(std::string& key, int& validitySeconds)
{
    const CRelayClient* relay = relay_();
    std::string issued;
    int seconds = 0;
    if (!relay || !relay->GetPincode(issued, seconds))
        return false;
    key_ = issued;
    key = std::move(issued);
    validitySeconds = seconds;
    return true;
}

bool CPairingKeys::WithdrawKey()
{
    const CRelayClient* relay = relay_();
    if (key_.empty() || !relay)
        return false;
    // Forgotten either way: a key the server did not confirm expires soon.
    const bool withdrawn = relay->DelPincode(key_);
    key_.clear();
    return withdrawn;
}

void CPairingKeys::SetRelayWatcher(std::function<void(bool loggedIn)> watcher)
{
    const std::lock_guard lock(watcherLock_);
    watcher_ = std::move(watcher);
}

void CPairingKeys::ReportRelayConnection(bool loggedIn)
{
    const std::lock_guard lock(watcherLock_);
    // The watcher runs while watcherLock_ is held, so a watcher must not call SetRelayWatcher,
    // because the mutex is not recursive.
    if (watcher_)
        watcher_(loggedIn);
}

}  // namespace DarIdadod::Controller
