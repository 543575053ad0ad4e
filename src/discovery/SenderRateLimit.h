#pragma once

// Caps how often the discovery responder answers one sender address, so that
// a "find" with a forged sender cannot turn the PC into a reflector aimed at
// a third party. Memory stays bounded however many addresses appear.

#include <array>
#include <chrono>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace DarIdadod::Controller {

class SenderRateLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kAnswersPerSecond = 10;
    static constexpr std::size_t kDefaultSenderCapacity = 1024;

    explicit SenderRateLimit(std::size_t senderCapacity = kDefaultSenderCapacity);

    // True when `sender` may be answered at `now`: fewer than kAnswersPerSecond
    // answers went to it during the second before. An admitted answer counts.
    // While every tracked sender was answered within the last second and the
    // table is full, a new sender is refused: such a crowd is a flood.
    bool Admit(std::string_view sender, Clock::time_point now);

    std::size_t TrackedSenders() const { return senders_.size(); }

private:
    struct Sender {
        std::string address;
        std::array<Clock::time_point, kAnswersPerSecond> answers{};  // ring of the latest answer times
        std::size_t next = 0;                                        // oldest entry, overwritten next
        int count = 0;
        Clock::time_point Latest() const;
    };
    using SenderList = std::list<Sender>;

    void ForgetQuietSenders(Clock::time_point now);

    std::size_t capacity_;
    SenderList byLatestAnswer_;  // least recently answered first
    std::unordered_map<std::string, SenderList::iterator> senders_;
};

}  // namespace DarIdadod::Controller
