#pragma once

// The firewall registration of the installer switches. The system allows
// its own executable through the firewall under a rule named after it. Linux
// firewalls (firewalld, ufw, nftables) filter by port and not by program, and
// the companion's ports are chosen at start, so there is no rule that could
// stand for "this program": on a real machine every operation reports
// failure and changes nothing (docs/running.md says which ports to allow).
//
// DARIDADOD2_FIREWALL_LOG=<file> selects a recorder instead, for tests: each
// operation appends one line ("find <name> <protocol>", "register <name>
// <protocol>", "unregister <name>"), and "find" answers from the rules the
// file's earlier lines left registered.

#include <string>

namespace DarIdadod::Platform::Firewall {

inline constexpr int kProtocolAny = 256;

struct RuleSpec {
    std::string name;             // the executable's file name
    std::string applicationPath;  // the executable's full path
    int protocol = kProtocolAny;  // 256 any, 6 TCP, 17 UDP
    bool enabled = true;
};

// Whether an inbound rule for the application allows `spec.protocol` (or any
// protocol); when found, `spec` takes the rule's name and enabled state.
bool Find(RuleSpec& spec);
// Replaces any rule of the same name by an enabled inbound allow rule.
bool Register(const RuleSpec& spec);
// Removes the rule of that name.
bool Unregister(const RuleSpec& spec);

// Whether operations reach anything (the recorder); false on a real machine.
bool IsAvailable();

}  // namespace DarIdadod::Platform::Firewall
