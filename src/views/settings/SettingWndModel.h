#pragma once

// The behaviour of the settings view without drawing: the values its
// controls show (a copy of the controller's settings, reloaded each time
// the view appears), the changes that take effect at once, and the
// validation and applying when the view is left.

#include "views/settings/SettingWndHandler.h"

#include <string>

namespace DarIdadod::View {

enum class SettingPlayer { Video, Audio };

// The control a failed validation points at.
enum class SettingField { None, FixedCode, VideoFolder, AudioFolder, Port };

struct SettingFailure {
    int textId = 0;  // 146, 147, 148 or 170; 0 when everything is valid
    SettingField field = SettingField::None;
    explicit operator bool() const { return textId != 0; }
};

class CSettingWndModel {
public:
    static constexpr int kShortCodeText = 146;
    static constexpr int kMissingFolderText = 147;
    static constexpr int kPortRangeText = 148;
    static constexpr int kPortInUseText = 170;
    static constexpr std::size_t kCodeLength = 4;

    struct Folder {
        bool useLastFolder = true;
        std::string path;
    };

    // The handler must outlive the model.
    explicit CSettingWndModel(ISettingWndHandler& handler);

    // A fresh copy of the controller's settings into the controls.
    void Load();

    // Changes that take effect at once.
    void SetAutoStart(bool enabled);
    void SetAuthOnlyNewDevice(bool enabled);
    void SetUseFixedCode(bool enabled);
    // The code edit's text as typed; CommitCode when it loses the focus.
    void SetCodeText(std::string text) { codeText_ = std::move(text); }
    void CommitCode();
    void SetFolderChoice(SettingPlayer player, bool useLastFolder);
    // The folder edit's text, typed or browsed; applied when the view is left.
    void SetFolderPath(SettingPlayer player, std::string path);
    // The port edit's text as typed; CommitPort when it loses the focus.
    void SetPortText(std::string text) { portText_ = std::move(text); }
    void CommitPort();

    // Leaving the view: the first failure, in the order the user is told
    // (a port out of range puts the stored port back into the edit).
    SettingFailure Validate();
    // Hands what the controls changed to the controller in one record.
    void Apply();
    // Validate, then Apply when valid; the failure, if any.
    SettingFailure Leave();

    bool AutoStart() const { return autoStart_; }
    bool AuthOnlyNewDevice() const { return authOnlyNewDevice_; }
    bool UseFixedCode() const { return useFixedCode_; }
    bool IsCodeEditEnabled() const { return useFixedCode_; }
    const std::string& CodeText() const { return codeText_; }
    const Folder& FolderOf(SettingPlayer player) const { return player == SettingPlayer::Video ? video_ : audio_; }
    bool IsFolderEditEnabled(SettingPlayer player) const { return !FolderOf(player).useLastFolder; }
    const std::string& PortText() const { return portText_; }

    static const char* TargetApp(SettingPlayer player);

private:
    Folder& FolderRef(SettingPlayer player) { return player == SettingPlayer::Video ? video_ : audio_; }
    // The port in the edit when it is a whole number in 1024..49151.
    bool ParsePort(std::uint16_t& port) const;

    ISettingWndHandler& handler_;
    bool autoStart_ = false;
    bool authOnlyNewDevice_ = true;
    bool useFixedCode_ = false;
    std::string codeText_;
    Folder video_;
    Folder audio_;
    std::string portText_;
};

}  // namespace DarIdadod::View
