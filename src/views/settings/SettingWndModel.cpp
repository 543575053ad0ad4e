/*
 * Keeps the settings view's working copy of the controller's record and decides when each edit
 * reaches the controller. Load copies the handler's record into the fields. The check boxes, the
 * fixed-code toggle and the folder choice are forwarded at once, while the code and port texts go
 * out only through CommitCode and CommitPort. Leave runs Validate and, only when it finds no
 * failure, Apply builds one changed record from the current one. Each decision reads the handler's
 * settings again, so the stored values, not the model's copy, are the baseline.
 */
#include "views/settings/SettingWndModel.h"

#include <charconv>
#include <filesystem>

namespace DarIdadod::View {

namespace {

// An empty path fails before the file system is asked, and the error_code overload makes a missing
// or unreadable path give false instead of throwing.
bool IsExistingFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

CSettingWndModel::CSettingWndModel(ISettingWndHandler& handler) : handler_(handler) {}

const char* CSettingWndModel::TargetApp(SettingPlayer player)
{
    return player == SettingPlayer::Video ? "kivplayer" : "kivaudio";
}

void CSettingWndModel::Load()
{
    const Controller::SettingsRecord record = handler_.Settings();
    autoStart_ = record.autoStart;
    authOnlyNewDevice_ = record.authOnlyNewDevice;
    useFixedCode_ = record.useFixedAuthCode;
    codeText_ = record.fixedAuthCode;
    video_ = {record.playerFolder.useLastFolder, record.playerFolder.reservedFolderPath};
    audio_ = {record.audioFolder.useLastFolder, record.audioFolder.reservedFolderPath};
    portText_ = std::to_string(record.udpPort);
}

void CSettingWndModel::SetAutoStart(bool enabled)
{
    autoStart_ = enabled;
    // Compared with the stored value, so ticking the box back to what is already saved calls
    // nothing on the handler.
    if (enabled != handler_.Settings().autoStart)
        handler_.SetAutoStartOption(enabled);
}

void CSettingWndModel::SetAuthOnlyNewDevice(bool enabled)
{
    authOnlyNewDevice_ = enabled;
    if (enabled != handler_.Settings().authOnlyNewDevice)
        handler_.SetAuthOnlyNewDevice(enabled);
}

void CSettingWndModel::SetUseFixedCode(bool enabled)
{
    useFixedCode_ = enabled;
    // The code text goes with the toggle as it stands; only CommitCode and Validate look at its
    // length.
    handler_.SetFixedAuthCode(enabled, codeText_);
}

void CSettingWndModel::CommitCode()
{
    // Only a complete code is sent, so a partly typed "12" stays in the model until Validate
    // reports it when the view is left.
    if (codeText_.size() == kCodeLength)
        handler_.SetFixedAuthCode(useFixedCode_, codeText_);
}

void CSettingWndModel::SetFolderChoice(SettingPlayer player, bool useLastFolder)
{
    Folder& folder = FolderRef(player);
    folder.useLastFolder = useLastFolder;
    // The path held now goes along with the choice; a path typed afterwards reaches the controller
    // only through Apply.
    handler_.SetFolderOption(TargetApp(player), useLastFolder, folder.path);
}

void CSettingWndModel::SetFolderPath(SettingPlayer player, std::string path)
{
    FolderRef(player).path = std::move(path);
}

bool CSettingWndModel::ParsePort(std::uint16_t& port) const
{
    unsigned value = 0;
    const char* begin = portText_.data();
    const char* end = begin + portText_.size();
    // The three refusals cover an empty text, a failed parse (a sign, leading space or an
    // overflowing number) and trailing characters: in "8080x" parsing stops at 'x', so next
    // differs from end.
    const auto [next, error] = std::from_chars(begin, end, value);
    if (portText_.empty() || error != std::errc() || next != end)
        return false;
    // The range is checked before the narrowing cast, so the cast to 16 bits never truncates.
    if (value < Controller::kMinUdpPort || value > Controller::kMaxUdpPort)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

void CSettingWndModel::CommitPort()
{
    std::uint16_t port = 0;
    // The stored port is ruled out before IsPortFree is asked, so the port already in use never
    // counts as taken.
    if (!ParsePort(port) || port == handler_.Settings().udpPort || !handler_.IsPortFree(port))
        return;
    handler_.SetDiscoveryPort(port);
}

// The checks run in a fixed order and return at the first failure, so a short code together with a
// bad port reports only kShortCodeText.
SettingFailure CSettingWndModel::Validate()
{
    if (useFixedCode_ && codeText_.size() < kCodeLength)
        return {kShortCodeText, SettingField::FixedCode};
    if (!video_.useLastFolder && !IsExistingFolder(video_.path))
        return {kMissingFolderText, SettingField::VideoFolder};
    if (!audio_.useLastFolder && !IsExistingFolder(audio_.path))
        return {kMissingFolderText, SettingField::AudioFolder};
    const std::uint16_t stored = handler_.Settings().udpPort;
    std::uint16_t port = 0;
    if (!ParsePort(port)) {
        // With the stored port put back, the edit can show a valid value again, and a second Leave
        // passes this check.
        portText_ = std::to_string(stored);
        return {kPortRangeText, SettingField::Port};
    }
    // An unchanged port passes without IsPortFree, since that port is the one already in use.
    if (port != stored && !handler_.IsPortFree(port))
        return {kPortInUseText, SettingField::Port};
    return {};
}

void CSettingWndModel::Apply()
{
    const Controller::SettingsRecord current = handler_.Settings();
    Controller::SettingsRecord changed = current;
    changed.autoStart = autoStart_;
    changed.authOnlyNewDevice = authOnlyNewDevice_;
    // The code text is copied when the toggle changed in either direction or is on; only when it
    // stays off does the stored code survive.
    if (changed.useFixedAuthCode != useFixedCode_) {
        changed.useFixedAuthCode = useFixedCode_;
        changed.fixedAuthCode = codeText_;
    }
    if (useFixedCode_)
        changed.fixedAuthCode = codeText_;
    const auto take = [](Controller::FolderOption& option, const Folder& folder) {
        option.useLastFolder = folder.useLastFolder;
        // While the last-folder option is chosen, the stored reserved path is kept, so a path
        // typed and then abandoned does not overwrite it.
        if (!folder.useLastFolder)
            option.reservedFolderPath = folder.path;
    };
    take(changed.playerFolder, video_);
    take(changed.audioFolder, audio_);
    std::uint16_t port = 0;
    // A stored port of 0 keeps the port unchanged whatever the edit holds; otherwise only a
    // parsable text replaces it.
    if (current.udpPort != 0 && ParsePort(port))
        changed.udpPort = port;
    // An unchanged record sends nothing, so leaving without edits never calls ApplySettings.
    if (!(changed == current))
        handler_.ApplySettings(changed);
}

SettingFailure CSettingWndModel::Leave()
{
    // On failure nothing collected for Apply is handed over, but the changes already sent at once
    // stay in effect.
    const SettingFailure failure = Validate();
    if (!failure)
        Apply();
    return failure;
}

}  // namespace DarIdadod::View
