#pragma once

// What the pairing view asks of the relay side: whether the relay client is
// logged in, a pairing key from the relay web API, and withdrawing the key
// handed out last. The controller's pairing keys implement it, and the
// headless `pairing-key` command uses the same object, so both ask the relay
// in one way.

#include <functional>
#include <string>

namespace DarIdadod::View {

class IPairingKeySource {
public:
    virtual ~IPairingKeySource() = default;
    virtual bool IsRelayLoggedIn() const = 0;
    // A new key and its validity in seconds; false when there is no relay
    // client or the web API refused or failed.
    virtual bool RequestKey(std::string& key, int& validitySeconds) = 0;
    // Asks the web API to delete the key handed out last, and forgets it;
    // false when there was none or the deletion was not confirmed.
    virtual bool WithdrawKey() = 0;
    // Told, on any thread, when the relay client logs in (true) or stops
    // (false) while no LAN session is current. One watcher; empty to stop.
    virtual void SetRelayWatcher(std::function<void(bool loggedIn)> watcher) = 0;
};

}  // namespace DarIdadod::View
