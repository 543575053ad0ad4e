#pragma once

// What lets a phone in at a relay server: the API server, which knows the
// pairing keys, signs "this guest may reach that PC until then" with a
// secret it shares with its relay servers. A relay checks the signature and
// needs no lookup of its own.
//
// Form: "<udid>:<expiry, Unix seconds>:<HMAC-SHA256 of "<udid>:<expiry>", hex>".

#include <cstdint>
#include <optional>
#include <string>

namespace DarIdadod::Servers {

std::string SignGuestTicket(const std::string& secret, const std::string& udid, std::int64_t expiry);

// The PC's udid when the ticket is genuine and has not expired at `now`.
std::optional<std::string> VerifyGuestTicket(const std::string& secret, const std::string& ticket, std::int64_t now);

// The signature alone, hex: also proves that the API server asks a relay
// whether it holds a PC.
std::string SignText(const std::string& secret, const std::string& text);

// Constant-time comparison, so a forger learns nothing from timing.
bool SameSignature(const std::string& a, const std::string& b);

// Printable, no separators of the record protocol or of tickets.
bool IsAcceptableUdid(const std::string& udid);

std::int64_t UnixSeconds();

}  // namespace DarIdadod::Servers
