/*
 * Limits how often each sender address is answered, using a ring of that sender's last ten answer
 * times. Senders sit in a list ordered by their latest answer and are indexed by a map from
 * address to list position. Each Admit first drops senders that have been quiet for a full second
 * from the front of the list.
 */
#include "discovery/SenderRateLimit.h"

#include <algorithm>
#include <iterator>

namespace DarIdadod::Controller {

namespace {

constexpr auto kWindow = std::chrono::seconds(1);

}  // namespace

SenderRateLimit::SenderRateLimit(std::size_t senderCapacity) : capacity_(senderCapacity) {}

SenderRateLimit::Clock::time_point SenderRateLimit::Sender::Latest() const
{
    // next points at the oldest slot, so the slot before it is the newest; adding the size keeps
    // next 0 from going below zero.
    return answers[(next + answers.size() - 1) % answers.size()];
}

// A sender whose latest answer is a full window old has nothing left to count.
void SenderRateLimit::ForgetQuietSenders(Clock::time_point now)
{
    // The walk stops at the first recent sender, since every later sender in the list was answered
    // later still.
    while (!byLatestAnswer_.empty() && now - byLatestAnswer_.front().Latest() >= kWindow) {
        senders_.erase(byLatestAnswer_.front().address);
        byLatestAnswer_.pop_front();
    }
}

bool SenderRateLimit::Admit(std::string_view sender, Clock::time_point now)
{
    ForgetQuietSenders(now);
    auto found = senders_.find(std::string(sender));
    if (found == senders_.end()) {
        if (senders_.size() >= capacity_)
            return false;
        byLatestAnswer_.push_back(Sender{std::string(sender)});
        found = senders_.emplace(std::string(sender), std::prev(byLatestAnswer_.end())).first;
    }
    Sender& entry = *found->second;
    const Clock::time_point oldest = entry.answers[entry.next];
    // Example: answers at 0.0 to 0.9 s fill the ring; at 0.95 s the oldest is only 0.95 s old, so
    // the answer is refused, while at 1.0 s it is admitted.
    if (entry.count == kAnswersPerSecond && now - oldest < kWindow)
        return false;
    entry.answers[entry.next] = now;
    entry.next = (entry.next + 1) % entry.answers.size();
    entry.count = std::min(entry.count + 1, kAnswersPerSecond);
    byLatestAnswer_.splice(byLatestAnswer_.end(), byLatestAnswer_, found->second);
    return true;
}

}  // namespace DarIdadod::Controller
