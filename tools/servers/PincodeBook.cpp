/*
 * Keeps a map from each code (0 to 9999) to its owning udid and expiry, under one mutex. Every
 * public call first drops expired entries, so lookups never return a stale code. Issue gives each
 * PC at most one code by removing its old one before it draws a random free code.
 */
#include "PincodeBook.h"

#include <openssl/rand.h>

#include <vector>

namespace DarIdadod::Servers {

namespace {

constexpr int kCodes = 10000;

// Keys must not be guessable from the order they were handed out in.
int RandomBelow(int bound)
{
    std::uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
        return -1;
    return static_cast<int>(value % static_cast<std::uint32_t>(bound));
}

}  // namespace

void PincodeBook::ForgetExpiredLocked(Clock::time_point now)
{
    // An entry whose expiry equals now already counts as expired.
    std::erase_if(byCode_, [now](const auto& entry) { return entry.second.expiry <= now; });
}

std::optional<int> PincodeBook::Issue(const std::string& udid, Clock::time_point now)
{
    std::lock_guard lock(lock_);
    ForgetExpiredLocked(now);
    std::erase_if(byCode_, [&udid](const auto& entry) { return entry.second.udid == udid; });
    if (byCode_.size() >= static_cast<std::size_t>(kCodes))
        return std::nullopt;
    // Pick the n-th free code for a random n, so every free code is as likely.
    int skip = RandomBelow(kCodes - static_cast<int>(byCode_.size()));
    if (skip < 0)
        return std::nullopt;
    for (int code = 0; code < kCodes; ++code) {
        if (byCode_.contains(code))
            continue;
        // The skip value counts down over free codes only. With 5 and 9 taken and skip 7, codes 0
        // to 4, 6 and 7 use it up, and 8 is handed out.
        if (skip-- == 0) {
            byCode_[code] = Entry{udid, now + validity_};
            return code;
        }
    }
    return std::nullopt;
}

bool PincodeBook::Withdraw(const std::string& udid, int pincode, Clock::time_point now)
{
    std::lock_guard lock(lock_);
    ForgetExpiredLocked(now);
    const auto found = byCode_.find(pincode);
    if (found == byCode_.end() || found->second.udid != udid)
        return false;
    byCode_.erase(found);
    return true;
}

std::optional<std::string> PincodeBook::Resolve(int pincode, Clock::time_point now)
{
    std::lock_guard lock(lock_);
    ForgetExpiredLocked(now);
    const auto found = byCode_.find(pincode);
    if (found == byCode_.end())
        return std::nullopt;
    return found->second.udid;
}

}  // namespace DarIdadod::Servers
