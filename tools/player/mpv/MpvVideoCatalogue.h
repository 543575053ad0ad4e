#pragma once

// The video player's catalogue answered from mpv: playback, the playlist
// and its document, volume, window state, subtitles, play rate, A-B repeat,
// captures, the window's place and the five aspect-ratio modes.

#include "MpvCatalogue.h"
#include "MpvControl.h"

#include <sys/types.h>

namespace DarIdadod::Mpv {

class MpvVideoCatalogue : public MpvCatalogue {
public:
    // `version2` players report their window state with every state; `mpvPid`
    // is the process whose window is the player's.
    MpvVideoCatalogue(MpvControl& mpv, bool version2, pid_t mpvPid);

    Outcome Answer(const std::string& command, const TiXmlElement& action, std::string& id,
                   TiXmlElement& result) override;
    void OpenLaunchList(const std::vector<std::string>& paths, const std::optional<std::string>& tab) override;
    bool OnCommand(std::int64_t id) override;

private:
    bool AnswerPlayback(const std::string& command, const TiXmlElement& action, std::string& id,
                        TiXmlElement& result);
    bool AnswerPlaylist(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    bool AnswerSubtitles(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    bool AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    bool AnswerWindow(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    // The window's place on the desktop; false when mpv shows no window there.
    bool AnswerWindowPlace(const TiXmlElement& action, TiXmlElement& result);
    void AnswerState(TiXmlElement& result);
    void AnswerSkip(bool forward, TiXmlElement& result);
    // The size, delay and language elements of the subtitle answers.
    void AddSubtitles(TiXmlElement& result);
    std::string Capture();

    MpvControl& mpv_;
    const bool version2_;
    const pid_t mpvPid_;
    int captureCount_ = 0;
};

}  // namespace DarIdadod::Mpv
