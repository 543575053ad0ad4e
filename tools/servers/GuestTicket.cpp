/*
 * Creates and checks guest tickets with HMAC-SHA256 over "<udid>:<expiry>" and a shared secret,
 * and signs other texts the same way. Verification parses the ticket from the right and compares
 * the signature in constant time before using any field. Only then does it check the expiry and
 * the udid's characters.
 */
#include "GuestTicket.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdio>

namespace DarIdadod::Servers {

std::string SignText(const std::string& secret, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Each digest byte becomes two lowercase hex digits, so SHA-256's 32 bytes give 64
        // characters.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool SameSignature(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsAcceptableUdid(const std::string& udid)
{
    if (udid.empty() || udid.size() > 128)
        return false;
    for (const char c : udid) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'
            || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

std::string SignGuestTicket(const std::string& secret, const std::string& udid, std::int64_t expiry)
{
    const std::string body = udid + ":" + std::to_string(expiry);
    return body + ":" + SignText(secret, body);
}

std::optional<std::string> VerifyGuestTicket(const std::string& secret, const std::string& ticket, std::int64_t now)
{
    const auto second = ticket.rfind(':');
    // A colon at index 0 is refused here because the next search starts at second - 1.
    if (second == std::string::npos || second == 0)
        return std::nullopt;
    const auto first = ticket.rfind(':', second - 1);
    if (first == std::string::npos)
        return std::nullopt;
    const std::string body = ticket.substr(0, second);
    // The signature covers everything before the last colon, so any change to the udid or the
    // expiry fails here.
    if (!SameSignature(SignText(secret, body), ticket.substr(second + 1)))
        return std::nullopt;
    const std::string udid = ticket.substr(0, first);
    const std::int64_t expiry = std::strtoll(ticket.c_str() + first + 1, nullptr, 10);
    // An expiry equal to now is still accepted: expiry 100 passes at now 100 and fails at 101.
    if (expiry < now || !IsAcceptableUdid(udid))
        return std::nullopt;
    return udid;
}

std::int64_t UnixSeconds()
{
    // These are wall-clock seconds, the same scale as the expiry written into tickets.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace DarIdadod::Servers
