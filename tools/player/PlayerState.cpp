/*
 * Simulates playback without media. While playing, the position is positionAtMark_ plus the time
 * since markTime_. Calls given a now, except Open, first run Advance, so items that ran out
 * meanwhile are passed before anything else happens.
 */
#include "PlayerState.h"

#include <algorithm>

namespace DarIdadod::StandIn {

void PlayerState::Open(std::vector<PlaylistEntry> items, Clock::time_point now)
{
    items_ = std::move(items);
    // An empty list leaves no current item and the player stopped.
    current_ = items_.empty() ? -1 : 0;
    state_ = PlayState::Stopped;
    positionAtMark_ = 0;
    if (current_ >= 0)
        Play(now);
}

bool PlayerState::OpenAt(std::vector<PlaylistEntry> items, int index, Clock::time_point now)
{
    // Checked before Open, so a bad index changes nothing. Open has just started item 0 at
    // position 0, so setting current_ afterwards plays the chosen item from its start.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return false;
    Open(std::move(items), now);
    current_ = index;
    return true;
}

bool PlayerState::Play(Clock::time_point now)
{
    Advance(now);
    if (items_.empty())
        return false;
    if (current_ < 0)
        current_ = 0;
    // Resuming keeps the position saved by Pause and restarts the clock. After the last item ends,
    // current_ still names it, so Play replays it from 0.
    if (state_ != PlayState::Playing) {
        state_ = PlayState::Playing;
        markTime_ = now;
    }
    return true;
}

bool PlayerState::Pause(Clock::time_point now)
{
    Advance(now);
    if (state_ == PlayState::Stopped)
        return false;
    if (state_ == PlayState::Playing) {
        positionAtMark_ = Position(now);
        state_ = PlayState::Paused;
    }
    return true;
}

void PlayerState::Stop()
{
    state_ = PlayState::Stopped;
    positionAtMark_ = 0;
}

bool PlayerState::Seek(int seconds, Clock::time_point now)
{
    Advance(now);
    if (!CurrentItem())
        return false;
    // Example: 400 becomes kItemSeconds, so while playing the next Advance moves on.
    positionAtMark_ = std::clamp(seconds, 0, kItemSeconds);
    markTime_ = now;
    return true;
}

void PlayerState::AddItems(const std::vector<PlaylistEntry>& items)
{
    // Appending never moves current_; on an empty list it stays -1 until Play picks item 0.
    items_.insert(items_.end(), items.begin(), items.end());
}

bool PlayerState::RemoveItem(const std::string& path, Clock::time_point now)
{
    Advance(now);
    const int index = IndexOf(path);
    if (index < 0)
        return false;
    items_.erase(items_.begin() + index);
    // With A, B, C and C current, removing C leaves B current and stopped. Removing every item
    // leaves current_ at -1.
    if (index < current_) {
        --current_;
    } else if (index == current_) {
        // The playing item is gone: the next one takes its place.
        if (current_ >= static_cast<int>(items_.size())) {
            current_ = static_cast<int>(items_.size()) - 1;
            Stop();
        } else {
            StartItem(current_, now);
        }
    }
    return true;
}

bool PlayerState::MoveItem(const std::string& path, int order, Clock::time_point now)
{
    Advance(now);
    const int index = IndexOf(path);
    if (index < 0)
        return false;
    // Clamped against the size before erasing, which is still a valid insert position afterwards.
    // With A, B, C, D and C current, moving D to 0 turns current_ from 2 to 3, so it still names
    // C.
    const int target = std::clamp(order, 0, static_cast<int>(items_.size()) - 1);
    const bool moveCurrent = index == current_;
    PlaylistEntry entry = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    if (!moveCurrent && index < current_)
        --current_;
    items_.insert(items_.begin() + target, std::move(entry));
    if (moveCurrent)
        current_ = target;
    else if (target <= current_)
        ++current_;
    return true;
}

bool PlayerState::PlayItem(const std::string& path, Clock::time_point now)
{
    Advance(now);
    const int index = IndexOf(path);
    if (index < 0)
        return false;
    state_ = PlayState::Playing;
    StartItem(index, now);
    return true;
}

bool PlayerState::Skip(int delta, Clock::time_point now)
{
    Advance(now);
    const int index = current_ + delta;
    // Skip(1) on the last item returns false and changes nothing.
    if (current_ < 0 || index < 0 || index >= static_cast<int>(items_.size()))
        return false;
    StartItem(index, now);
    return true;
}

void PlayerState::StartItem(int index, Clock::time_point now)
{
    current_ = index;
    positionAtMark_ = 0;
    markTime_ = now;
}

int PlayerState::IndexOf(const std::string& path) const
{
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&path](const PlaylistEntry& entry) { return entry.path == path; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

PlayState PlayerState::State(Clock::time_point now)
{
    Advance(now);
    return state_;
}

int PlayerState::Position(Clock::time_point now)
{
    Advance(now);
    double position = positionAtMark_;
    if (state_ == PlayState::Playing)
        position += std::chrono::duration<double>(now - markTime_).count();
    return static_cast<int>(std::min<double>(position, kItemSeconds));
}

int PlayerState::Duration() const
{
    return CurrentItem() ? kItemSeconds : 0;
}

const PlaylistEntry* PlayerState::CurrentItem() const
{
    return current_ >= 0 && current_ < static_cast<int>(items_.size()) ? &items_[static_cast<std::size_t>(current_)]
                                                                       : nullptr;
}

// Moves past the items that have ended while playing.
void PlayerState::Advance(Clock::time_point now)
{
    while (state_ == PlayState::Playing) {
        const double played = positionAtMark_ + std::chrono::duration<double>(now - markTime_).count();
        if (played < kItemSeconds)
            return;
        // The mark moves by exactly the time the ended item still had, so extra time counts toward
        // the next one. At 100 s with 500 s elapsed, the first item ends after 200 s and the next
        // one starts at 300 s, so it ends too.
        markTime_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kItemSeconds - positionAtMark_));
        positionAtMark_ = 0;
        if (current_ + 1 >= static_cast<int>(items_.size())) {
            state_ = PlayState::Stopped;
            return;
        }
        ++current_;
    }
}

const char* PlayStateText(PlayState state)
{
    switch (state) {
    case PlayState::Playing:
        return "play";
    case PlayState::Paused:
        return "pause";
    default:
        return "stop";
    }
}

}  // namespace DarIdadod::StandIn
