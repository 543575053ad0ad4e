#pragma once

// The pairing keys the API server has handed out: a four-digit number per
// PC, valid for a while or until the PC withdraws it. Thread-safe: the HTTP
// server answers on several threads.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace DarIdadod::Servers {

class PincodeBook {
public:
    using Clock = std::chrono::steady_clock;

    explicit PincodeBook(std::chrono::seconds validity) : validity_(validity) {}

    // A fresh key for the PC, replacing any key it held; nothing when every
    // key is taken.
    std::optional<int> Issue(const std::string& udid, Clock::time_point now = Clock::now());

    // True when the key was the PC's and is now gone.
    bool Withdraw(const std::string& udid, int pincode, Clock::time_point now = Clock::now());

    // The PC a valid key belongs to.
    std::optional<std::string> Resolve(int pincode, Clock::time_point now = Clock::now());

    std::chrono::seconds Validity() const { return validity_; }

private:
    struct Entry {
        std::string udid;
        Clock::time_point expiry;
    };
    void ForgetExpiredLocked(Clock::time_point now);

    const std::chrono::seconds validity_;
    std::mutex lock_;  // guards byCode_
    std::map<int, Entry> byCode_;
};

}  // namespace DarIdadod::Servers
