#pragma once

// Pairing keys through the relay web API, for the pairing view and the
// headless `pairing-key` command alike: a key is asked for, remembered
// until it is withdrawn, and withdrawn by asking the web API to delete it.
// It also passes the relay client's log-in state on to whoever watches
// (the pairing view). Keys are asked for and withdrawn on the main thread;
// the relay reports from its connection thread.

#include "views/pairing/PairingKeySource.h"

#include <functional>
#include <mutex>
#include <string>

namespace DarIdadod::Controller {

class CRelayClient;

class CPairingKeys final : public View::IPairingKeySource {
public:
    // `relay` gives the relay client of the moment (null while there is none).
    explicit CPairingKeys(std::function<CRelayClient*()> relay);

    bool IsRelayLoggedIn() const override;
    bool RequestKey(std::string& key, int& validitySeconds) override;
    bool WithdrawKey() override;
    void SetRelayWatcher(std::function<void(bool loggedIn)> watcher) override;

    // The key handed out last and not withdrawn; empty when none.
    const std::string& CurrentKey() const { return key_; }

    // The controller's report of the relay logging in or stopping.
    void ReportRelayConnection(bool loggedIn);

private:
    std::function<CRelayClient*()> relay_;
    std::string key_;
    std::mutex watcherLock_;  // guards watcher_ (set on the main thread, called from the relay's)
    std::function<void(bool)> watcher_;
};

}  // namespace DarIdadod::Controller
