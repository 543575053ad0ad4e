#pragma once

// The audio player bridge that the controller uses: playlist tabs,
// equaliser presets, synchronised lyrics, album art, shuffle and repeat as
// XML actions, and the player's equaliser, mute and A-B repeat state kept to
// report their changes.

#include "bridges/AbRepeatCache.h"
#include "bridges/KivAController.h"

#include <mutex>

namespace DarIdadod::AppController {

class CKivA2Controller : public CKivAController {
public:
    explicit CKivA2Controller(IAppControllerEventHandler* handler);

    int DoCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                  int tabIndex = 0, const std::optional<std::string>& tabList = std::nullopt) override;
    bool KnowsCommand(std::string_view command) const override;
    int SendControl(int control, int = 0, int = 0) override;
    void ResetStateCache() override;

    // The last lyric update forwarded to the phone; empty before the first
    // and after a song change.
    std::string LastLyricUpdate() const;

    // Lyric updates reach the phone only while this is set: the player may
    // answer one lookup several times, and only the first final answer counts.
    std::atomic<bool> lyricUpdateOpen{true};

    // Last known player state: -1 unknown, 0 off, 1 on.
    std::atomic<bool> cacheDirty{false};
    std::atomic<int> eqState{-1};
    std::atomic<int> muteState{-1};
    AbRepeatCache abRepeat;
    // The A-B repeat members under the names the state cache always had.
    std::atomic<int>& abRepeatState = abRepeat.state;
    std::atomic<int>& abPointA = abRepeat.pointA;
    std::atomic<int>& abPointB = abRepeat.pointB;

protected:
    void TranslateState(const PlayerReply& reply, Controller::RemoteMessage& message) override;
    void DispatchReply(const Controller::RemoteMessage& message) override;

private:
    int DoTabCommand(const std::string& command, const std::optional<std::vector<std::string>>& params,
                     int tabIndex, const std::optional<std::string>& tabList);
    int OpenTab(const std::string& name);
    int PlayWithPlaylist(const std::optional<std::vector<std::string>>& params);
    int AbRepeat(const std::optional<std::vector<std::string>>& params);
    void ForegroundAfterCommand();
    void ResendLyricUpdate();
    void ForwardLyricUpdate(const Controller::RemoteMessage& message);
    void NoteCurrentSong(const Controller::RemoteMessage& state);
    void ReportEqAndMute(const PlayerReply& reply);

    // Guards lastLyricUpdate_ and the current song: the phone's commands read
    // them on a session thread while replies change them on the main thread.
    mutable std::mutex lyricLock_;
    std::string lastLyricUpdate_;
    // Tab index, song index and title of the last state; kept for the life
    // of the process, also while the player is closed.
    std::string currentTab_;
    std::string currentSong_;
    std::string currentTitle_;
};

}  // namespace DarIdadod::AppController
