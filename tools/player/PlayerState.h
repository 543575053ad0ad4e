#pragma once

// The simulated player: a playlist, the current item, and a position that
// advances while playing. Every item lasts kItemSeconds; at its end the next
// one starts, and after the last the player stops.

#include "PlaylistReader.h"

#include <chrono>
#include <string>
#include <vector>

namespace DarIdadod::StandIn {

enum class PlayState { Stopped, Playing, Paused };

class PlayerState {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kItemSeconds = 300;

    void Open(std::vector<PlaylistEntry> items, Clock::time_point now);
    // Opens the items and plays the one at `index`; false when there is none.
    bool OpenAt(std::vector<PlaylistEntry> items, int index, Clock::time_point now);

    // Starts or resumes; false when there is nothing to play.
    bool Play(Clock::time_point now);
    // Pauses while playing; false when nothing plays or is paused.
    bool Pause(Clock::time_point now);
    void Stop();
    // Seeks within the current item; false when there is none.
    bool Seek(int seconds, Clock::time_point now);

    // The playlist edits of the video catalogue, by media path.
    void AddItems(const std::vector<PlaylistEntry>& items);
    // False when no item has the path.
    bool RemoveItem(const std::string& path, Clock::time_point now);
    bool MoveItem(const std::string& path, int order, Clock::time_point now);
    bool PlayItem(const std::string& path, Clock::time_point now);
    // To the item `delta` away from the current one, from its start; false
    // when there is none.
    bool Skip(int delta, Clock::time_point now);

    PlayState State(Clock::time_point now);
    // Whole seconds into the current item.
    int Position(Clock::time_point now);
    int Duration() const;
    int CurrentIndex() const { return current_; }
    const PlaylistEntry* CurrentItem() const;
    const std::vector<PlaylistEntry>& Items() const { return items_; }

private:
    void Advance(Clock::time_point now);
    int IndexOf(const std::string& path) const;
    // Makes the item current from its start, keeping play or pause.
    void StartItem(int index, Clock::time_point now);

    std::vector<PlaylistEntry> items_;
    int current_ = -1;
    PlayState state_ = PlayState::Stopped;
    double positionAtMark_ = 0;  // seconds at markTime_
    Clock::time_point markTime_{};
};

const char* PlayStateText(PlayState state);

}  // namespace DarIdadod::StandIn
