#pragma once

// What the diagnostic window shows, and its lines. The controller fills the
// record before every paint; the window draws DiagnosticLines top to bottom.

#include <cstdint>
#include <string>
#include <vector>

namespace DarIdadod::View {

struct DiagnosticRecord {
    std::string pcUdid;
    std::string protocolVersion;
    std::string relayAddress;  // empty (and port 0) while no relay server is known
    std::uint16_t relayPort = 0;
    bool hasSession = false;
    bool overRelay = false;
    std::string phoneProtocolVersion;
    std::string phonePlatform;
    int roundTripTime = 0;
};

// Texts from a phone or a server are cut after this many bytes (at a
// character boundary): they are drawn on one line each.
inline constexpr std::size_t kDiagnosticFieldBytes = 64;

// The lines in their order: the PC identifier; "My PV : <version>" ("???????"
// while no relay server is known); "<relay address>:<port>" ("0.0.0.0:0");
// "Connected Mobile PV : ..." and "Connected Mobile Platform : ..." or
// "Not Connected!"; "Network Delay ; <ms>". Control characters in a received
// text show as "?", so that a phone cannot add or break lines.
std::vector<std::string> DiagnosticLines(const DiagnosticRecord& record);

}  // namespace DarIdadod::View
