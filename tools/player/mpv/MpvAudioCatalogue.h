#pragma once

// The audio player's catalogue answered from mpv: playback of a tab, the
// tabs and their edits (kept as PLS files by AudioTabStore), four equaliser
// presets as an mpv audio filter, shuffle, repeat, play rate, volume, mute,
// A-B repeat, and album art and lyrics from the playing file's tags.

#include "AudioTabStore.h"
#include "MpvCatalogue.h"
#include "MpvControl.h"

#include <map>
#include <sys/types.h>

namespace DarIdadod::Mpv {

class MpvAudioCatalogue : public MpvCatalogue {
public:
    MpvAudioCatalogue(MpvControl& mpv, pid_t mpvPid, std::string tabFolder = AudioTabStore::DefaultFolder());
    ~MpvAudioCatalogue() override;

    Outcome Answer(const std::string& command, const TiXmlElement& action, std::string& id,
                   TiXmlElement& result) override;
    // The list goes into the tab "/opentab" named (made when missing, and
    // selected), else into the first tab, and plays from its start.
    void OpenLaunchList(const std::vector<std::string>& paths, const std::optional<std::string>& tab) override;
    std::vector<TiXmlElement> AnswersOnFileLoaded() override;

private:
    bool AnswerPlayback(const std::string& command, const TiXmlElement& action, std::string& id,
                        TiXmlElement& result);
    bool AnswerTabs(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    bool AnswerSettings(const std::string& command, const TiXmlElement& action, TiXmlElement& result);
    bool AnswerTrack(const std::string& command, TiXmlElement& result);
    void AnswerState(TiXmlElement& result);
    // Plays the tab in mpv from the song at `song`.
    bool PlayTab(int tab, int song);
    void AnswerTabFile(int tab, TiXmlElement& result);
    void AddEqSelection(TiXmlElement& element) const;
    bool ApplyEqualiser(int preset);
    std::string RepeatText();
    // The playing song's place in its tab; -1 when none plays.
    int CurrentSong();
    std::string CurrentFile();
    TiXmlElement LyricAnswer();

    MpvControl& mpv_;
    const pid_t mpvPid_;
    AudioTabStore tabs_;
    int playingTab_ = 0;
    // mpv's entry ids of the playing tab's songs, to their place in the tab:
    // the order of mpv's list differs from the tab's while shuffled.
    std::map<std::int64_t, int> songOfEntry_;
    bool shuffle_ = false;
    int eqPreset_ = -1;  // -1: the equaliser is off
    std::string albumArtFile_;
    std::string lyricsAnsweredFor_;  // the file whose lyrics the companion has
    bool lyricLookupPending_ = false;
};

}  // namespace DarIdadod::Mpv
