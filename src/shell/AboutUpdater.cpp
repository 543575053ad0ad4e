/*
 * Serves the about view: the version text and the unsupported mark go to platform and storage
 * helpers, the update starts the launcher's "run" command, and the version check runs on one
 * thread created by LauncherCheckVersion. That thread's callback posts the status to the main
 * thread through a weak reference to alive_ and then clears a shared running flag, which
 * StartVersionCheck reads to avoid starting a second check. The destructor expires alive_ and
 * joins the thread.
 */
#include "shell/AboutUpdater.h"

#include "language/LanguageResources.h"
#include "platform/FileVersion.h"
#include "platform/MainThread.h"
#include "platform/SystemInfo.h"
#include "shell/Launcher.h"
#include "shell/VersionCheck.h"
#include "storage/ProductInfo.h"
#include "storage/SettingsStore.h"

#include <filesystem>

#include <unistd.h>

namespace DarIdadod::Shell {

namespace {

std::string LauncherBesideExecutable()
{
    // The launcher file name goes in the directory that holds the running executable.
    return (std::filesystem::path(Platform::SystemInfo::ExecutablePath()).parent_path() / kLauncherFileName).string();
}

}  // namespace

CAboutUpdater::CAboutUpdater(Language::CLanguageResources& languages, std::string launcherPath)
    : languages_(languages), launcherPath_(launcherPath.empty() ? LauncherBesideExecutable() : std::move(launcherPath))
{
}

CAboutUpdater::~CAboutUpdater()
{
    // Expires the weak references held by posted callbacks before the join, so a status that
    // arrives later is dropped.
    alive_.reset();
    if (check_.joinable())
        check_.join();
}

void CAboutUpdater::OnLauncherStatus(std::int64_t status)
{
    if (sink_)
        sink_(status);
}

std::string CAboutUpdater::VersionText() const
{
    return Platform::RunningExecutableFileVersion();
}

bool CAboutUpdater::IsUpdateUnsupported() const
{
    return IsPlatformMarkedUnsupported();
}

void CAboutUpdater::MarkUpdateUnsupported()
{
    MarkPlatformUnsupported();
}

bool CAboutUpdater::StartVersionCheck()
{
    // checkRunning_ is null until a check has started.
    if (checkRunning_ && *checkRunning_)
        return true;
    if (check_.joinable())
        check_.join();  // its thread has as good as ended
    const std::string code = languages_.CurrentLanguageCode();
    auto running = std::make_shared<std::atomic<bool>>(true);
    // The launcher posts its status to the owner window of this process.
    const auto ownerProcess = static_cast<unsigned>(::getpid());
    check_ = LauncherCheckVersion(
        ownerProcess, launcherPath_, UpdateIniUrl(code, GetPackageName()), LauncherIniPath(code),
        languages_.CurrentSettingName(), [this, alive = std::weak_ptr<bool>(alive_), running](int status) {
            Platform::MainThread::PostWhileAlive(alive, [this, status] { OnLauncherStatus(status); });
            *running = false;
        });
    // When no thread was made, checkRunning_ keeps its earlier value, so the next call tries
    // again.
    if (!check_.joinable())
        return false;
    // The flag is stored only after the thread exists.
    checkRunning_ = std::move(running);
    return true;
}

bool CAboutUpdater::StartUpdate()
{
    const std::string code = languages_.CurrentLanguageCode();
    return RunLauncherCommand("run", UpdateIniUrl(code, GetPackageName()), languages_.CurrentSettingName(),
                              LauncherIniPath(code));
}

}  // namespace DarIdadod::Shell
