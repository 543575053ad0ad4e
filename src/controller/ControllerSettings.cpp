// The controller's settings: opening the settings database at start, and the
// operations through which the settings views change the settings.

#include "controller/DarIdadodController.h"

#include "discovery/NetworkFinder.h"
#include "language/UiText.h"
#include "platform/KnownFolders.h"
#include "platform/Socket.h"
#include "storage/AutoStartSetting.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

#include <filesystem>

namespace DarIdadod::Controller {

namespace {

// Language texts of the warning shown when the discovery port cannot change.
constexpr int kPortWarningText = static_cast<int>(Language::UiText::PortNotChanged);
constexpr int kPortWarningCaption = static_cast<int>(Language::UiText::ErrorTitle);

// Both bounds are inclusive. ApplySettings and SetDiscoveryPort both reject ports outside them
// before touching anything.
bool IsAllowedDiscoveryPort(unsigned port)
{
    return port >= kMinUdpPort && port <= kMaxUdpPort;
}

bool IsExistingFolder(const std::string& path)
{
    // The error_code overload keeps is_directory from throwing, so an unreadable path simply
    // counts as no folder. An empty path is rejected before the call.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

bool CDarIdadodController::OpenSettings(const std::string& databasePath, bool& settingsTableEmpty)
{
    auto database = std::make_unique<SettingsDatabase>();
    SettingsRecord record;
    // A nonzero stage from OpenAtStart means failure. FailStart stops the controller and records a
    // message that names either the open or the read, depending on whether the stage is
    // kStartDatabaseOpen.
    if (const int stage = database->OpenAtStart(databasePath, record, settingsTableEmpty); stage != 0) {
        const std::string reason = database->OpenError();
        FailStart(stage, 0,
                  (stage == kStartDatabaseOpen ? "cannot open the settings database " : "cannot read the settings from ")
                      + databasePath + ": " + (reason.empty() ? "unknown error" : reason));
        return false;
    }
    // The record and the database are installed together, under the settings lock, and only on
    // success.
    std::lock_guard lock(settingsLock_);
    settings_ = record;
    database_ = std::move(database);
    return true;
}

// A reserved folder that is empty or no longer a directory falls back to the platform's Videos or
// Music folder.
void CDarIdadodController::ReplaceMissingDefaultFolders()
{
    std::lock_guard lock(settingsLock_);
    if (!IsExistingFolder(settings_.playerFolder.reservedFolderPath))
        settings_.playerFolder.reservedFolderPath = Platform::KnownFolders::Path(Platform::KnownFolder::Videos);
    if (!IsExistingFolder(settings_.audioFolder.reservedFolderPath))
        settings_.audioFolder.reservedFolderPath = Platform::KnownFolders::Path(Platform::KnownFolder::Music);
}

// The caller must hold settingsLock_. Without a database, before Start or after Stop, nothing is
// saved and false is returned.
bool CDarIdadodController::SaveSettingsLocked()
{
    return database_ && database_->SaveSettings(settings_);
}

SettingsRecord CDarIdadodController::Settings() const
{
    std::lock_guard lock(settingsLock_);
    return settings_;
}

// The new port is rebound before anything else changes. If the rebind fails, a warning is shown
// and nothing changes, autostart included.
void CDarIdadodController::ApplySettings(const SettingsRecord& record)
{
    if (!IsAllowedDiscoveryPort(record.udpPort))
        return;
    // Settings() takes the lock itself, so it is called before this method locks.
    const SettingsRecord current = Settings();
    if (record.udpPort != current.udpPort) {
        if (!finder_ || !finder_->Rebind(record.udpPort)) {
            if (auto* mainWindow = mainWindow_.load())
                mainWindow->ShowWarning(kPortWarningText, kPortWarningCaption);
            return;
        }
    }
    if (record.autoStart != current.autoStart)
        Shell::SetAutoStart(record.autoStart);
    std::lock_guard lock(settingsLock_);
    // The id of the stored record survives the replacement; the incoming record's id is ignored.
    const int id = settings_.id;
    settings_ = record;
    settings_.id = id;
    SaveSettingsLocked();
}

void CDarIdadodController::SetFixedAuthCode(bool useFixedCode, const std::string& code)
{
    // A fixed code must be exactly four characters. When the fixed code is off, any text is stored
    // as given.
    if (useFixedCode && code.size() != 4)
        return;
    std::lock_guard lock(settingsLock_);
    if (useFixedCode == settings_.useFixedAuthCode && code == settings_.fixedAuthCode)
        return;
    settings_.useFixedAuthCode = useFixedCode;
    settings_.fixedAuthCode = code;
    SaveSettingsLocked();
}

void CDarIdadodController::SetFolderOption(std::string_view targetapp, bool useLastFolder, const std::string& path)
{
    // A reserved folder must exist unless the last folder is used. In that case the path is stored
    // even if it is empty or missing.
    if (!useLastFolder && !IsExistingFolder(path))
        return;
    std::lock_guard lock(settingsLock_);
    // Only kivplayer and kivaudio select an option; any other targetapp changes nothing.
    FolderOption* option = targetapp == "kivplayer" ? &settings_.playerFolder
                                   : targetapp == "kivaudio" ? &settings_.audioFolder
                                                              : nullptr;
    if (!option || (option->useLastFolder == useLastFolder && option->reservedFolderPath == path))
        return;
    option->useLastFolder = useLastFolder;
    option->reservedFolderPath = path;
    SaveSettingsLocked();
}

void CDarIdadodController::SetDiscoveryPort(std::uint16_t port)
{
    // Rejects the current port, ports out of range, and busy ports. The finder must rebind before
    // the setting is saved, so a failed rebind keeps the old port.
    if (port == DiscoveryPort() || !IsAllowedDiscoveryPort(port) || !IsPortFree(port))
        return;
    if (!finder_ || !finder_->Rebind(port))
        return;
    std::lock_guard lock(settingsLock_);
    settings_.udpPort = port;
    SaveSettingsLocked();
}

bool CDarIdadodController::IsPortFree(std::uint16_t port) const
{
    // A port counts as free when FindFreePort hands back that same port.
    return Platform::FindFreePort(port) == port;
}

void CDarIdadodController::SetAutoStartOption(bool enabled)
{
    // The shell's autostart entry changes first, and only when the value differs.
    if (enabled == Settings().autoStart)
        return;
    Shell::SetAutoStart(enabled);
    std::lock_guard lock(settingsLock_);
    settings_.autoStart = enabled;
    SaveSettingsLocked();
}

void CDarIdadodController::SetAuthOnlyNewDevice(bool enabled)
{
    std::lock_guard lock(settingsLock_);
    if (enabled == settings_.authOnlyNewDevice)
        return;
    settings_.authOnlyNewDevice = enabled;
    SaveSettingsLocked();
}

}  // namespace DarIdadod::Controller
