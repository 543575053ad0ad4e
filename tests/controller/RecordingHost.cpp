/*
 * Records every text queued for the phone and wakes any thread waiting for it. It can also park
 * the thread that queues a chosen command until the test releases it. One mutex and one condition
 * variable guard the texts, the held command and the holding flag. HoldCommand has to come before
 * the message is queued, and WaitUntilHolding tells the test that the thread is parked. Every wait
 * is bounded by kEventLimit.
 */
#include "RecordingHost.h"

#include "support/Waiting.h"

namespace DarIdadod::Test {

using Controller::RemoteMessage;

bool RecordingHost::QueueMessage(std::uint8_t, std::string_view text)
{
    RemoteMessage message;
    // The text is parsed before the lock is taken, only to read its command.
    message.Parse(text);
    std::unique_lock lock(lock_);
    // The text is recorded before any hold, so Texts already shows the held message.
    texts_.emplace_back(text);
    changed_.notify_all();
    if (!heldCommand_.empty() && message.Command() == heldCommand_) {
        holding_ = true;
        changed_.notify_all();
        // The wait is bounded, so a missing Release stalls the queuing thread for kEventLimit, not
        // forever.
        changed_.wait_for(lock, kEventLimit, [&] { return heldCommand_.empty(); });
        holding_ = false;
    }
    return true;
}

std::vector<std::string> RecordingHost::Texts() const
{
    std::lock_guard lock(lock_);
    return texts_;
}

std::vector<RemoteMessage> RecordingHost::WaitForMessages(std::size_t count)
{
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, kEventLimit, [&] { return texts_.size() >= count; });
    std::vector<RemoteMessage> messages;
    // If the limit passes first, fewer than count messages are returned.
    for (std::size_t i = 0; i < count && i < texts_.size(); ++i)
        messages.emplace_back().Parse(texts_[i]);
    return messages;
}

RemoteMessage RecordingHost::WaitForMessageAfter(std::size_t seen)
{
    const std::vector<RemoteMessage> messages = WaitForMessages(seen + 1);
    // Returns an empty message when the message at index seen never arrived.
    return messages.size() > seen ? messages[seen] : RemoteMessage();
}

void RecordingHost::HoldCommand(const std::string& command)
{
    std::lock_guard lock(lock_);
    heldCommand_ = command;
}

void RecordingHost::Release()
{
    std::lock_guard lock(lock_);
    heldCommand_.clear();
    changed_.notify_all();
}

bool RecordingHost::WaitUntilHolding()
{
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kEventLimit, [&] { return holding_; });
}

}  // namespace DarIdadod::Test
