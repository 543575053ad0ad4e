#pragma once

// What the stand-in audio player knows beyond playing: playlist tabs,
// equaliser presets, shuffle and repeat, play rate, volume, mute, A-B
// repeat, album art and lyrics, and the answers it gives about them.

#include "PlayerState.h"

#include <optional>
#include <string>
#include <vector>

class TiXmlElement;

namespace DarIdadod::StandIn {

struct PlaylistTab {
    std::string name;
    std::vector<PlaylistEntry> items;
};

class AudioCatalogue {
public:
    using Clock = PlayerState::Clock;

    explicit AudioCatalogue(PlayerState& state) : state_(state) {}

    // The list from the command line goes into the tab named by "/opentab"
    // (made and selected), else into the first tab.
    void OpenLaunchList(std::vector<PlaylistEntry> items, const std::optional<std::string>& tab,
                        Clock::time_point now);

    enum class Outcome { Unknown, Handled, Answered };
    // Carries out one action; Answered when `result` holds the reply.
    Outcome Answer(const std::string& command, const TiXmlElement& action, TiXmlElement& result,
                   Clock::time_point now);

    // The audio player's part of a state answer.
    void AddStateChildren(TiXmlElement& result, Clock::time_point now) const;

    // The later answers to one lyric lookup, in order: the lookup goes on
    // after the first answer, as a lookup on a server would.
    std::vector<TiXmlElement> LaterLyricAnswers() const;

    const std::vector<PlaylistTab>& Tabs() const { return tabs_; }

private:
    bool AnswerPlaylist(const std::string& command, const TiXmlElement& action, TiXmlElement& result,
                        Clock::time_point now);
    bool AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result,
                        Clock::time_point now);
    bool AnswerTrack(const std::string& command, TiXmlElement& result, Clock::time_point now);
    // Writes the tab's list as a PLS file and answers its path.
    void AnswerTabFile(std::size_t tab, TiXmlElement& result) const;
    void AddEqSelection(TiXmlElement& element) const;
    void AddSettings(TiXmlElement& result) const;
    PlaylistTab* TabAt(const TiXmlElement& action, const char* attribute);
    void RestartPlayingTab(Clock::time_point now);
    TiXmlElement LyricAnswer(const std::string& serverflag) const;

    PlayerState& state_;
    std::vector<PlaylistTab> tabs_{{"Default", {}}};
    std::size_t playingTab_ = 0;
    int eqIndex_ = -1;  // -1: the equaliser is off
    bool shuffle_ = false;
    int repeat_ = 0;    // 0 off, 1 all, 2 one
    int rateTenths_ = 10;
    int volume_ = 50;
    bool mute_ = false;
    bool abOn_ = false;
    int abPointA_ = 0;  // milliseconds
    int abPointB_ = 0;
};

}  // namespace DarIdadod::StandIn
