#pragma once

// What a relay server speaks beyond the PC's records, for the servers and the
// phone simulator (the companion itself never sends these): a phone logs in
// as a guest with the ticket the API server gave it for a pairing key, and
// the API server asks a relay whether a PC is logged in there.
// docs/relay-guest.md describes the whole exchange.

namespace DarIdadod::Controller {

// The line records a phone's side ("loginguest") and the API server
// ("findhost") speak with the relay server.
namespace GuestKeyword {
inline constexpr const char* LoginGuest = "loginguest";
inline constexpr const char* FindHost = "findhost";
}  // namespace GuestKeyword

// Result codes of "loginguest,0,<code>".
enum class GuestLoginResult { Ok = 0, BadTicket = 1, HostOffline = 2, HostBusy = 3 };

}  // namespace DarIdadod::Controller
