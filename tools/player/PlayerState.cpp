#include "PlayerState.h"

#include <algorithm>

namespace DarIdadod::StandIn {

void PlayerState::Open(std::vector<PlaylistEntry> items, Clock::time_point now)
{
    items_ = std::move(items);
    current_ = items_.empty() ? -1 : 0;
    state_ = PlayState::Stopped;
    positionAtMark_ = 0;
    if (current_ >= 0)
        Play(now);
}

bool PlayerState::Play(Clock::time_point now)
{
    Advance(now);
    if (items_.empty())
        return false;
    if (current_ < 0)
        current_ = 0;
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
    positionAtMark_ = std::clamp(seconds, 0, kItemSeconds);
    markTime_ = now;
    return true;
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
