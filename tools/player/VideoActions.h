#pragma once

// The video player's side of its catalogue beyond play, pause, stop and
// seek: window state, volume, subtitles, play rate, A-B repeat, captures,
// the playlist and its edits, and the aspect-ratio commands. Each answer
// reflects the change, so the next state shows it too.

#include "PlayerState.h"

#include <string>
#include <tinyxml.h>

namespace DarIdadod::StandIn {

class VideoActions {
public:
    // `version2` players report their window state with every state.
    explicit VideoActions(bool version2) : version2_(version2) {}

    // Fills `result` for the action; false when the action is not one of these.
    bool Answer(const std::string& command, const TiXmlElement& action, PlayerState& state, TiXmlElement& result);

    // The window state members of a state answer (version 2 only).
    void AddStateMembers(TiXmlElement& result) const;

    // WM_COMMAND: 32850 to 32854 select an aspect-ratio mode; false for others.
    bool OnCommand(std::int64_t id);

private:
    void AddSubtitles(TiXmlElement& result) const;
    void AnswerSkip(bool forward, PlayerState& state, TiXmlElement& result);
    void AnswerCaptionSync(const std::string& direction, TiXmlElement& result);
    void AnswerCaptionSize(const std::string& change, TiXmlElement& result);
    void AnswerPlayRate(const std::string& rate, TiXmlElement& result);
    void AnswerAbRepeat(const TiXmlElement& action, PlayerState& state, TiXmlElement& result);

    const bool version2_;
    bool fullscreen_ = false;
    bool minimized_ = false;
    bool muted_ = false;
    int volume_ = 50;
    int aspectMode_ = 0;
    double playRate_ = 1.0;
    bool captionLoaded_ = false;
    bool captionVisible_ = true;
    std::string captionLanguage_ = "0";
    long long captionDelay_ = 0;  // in 100 ns
    int captionSize_ = 20;
    bool abRepeat_ = false;
    int abPointA_ = 0;
    int abPointB_ = 0;
    int x_ = 100, y_ = 100, width_ = 640, height_ = 360;
    int captureCount_ = 0;
};

}  // namespace DarIdadod::StandIn
