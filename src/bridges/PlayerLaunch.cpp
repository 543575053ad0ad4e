/*
 * Starts a player from its installation key. The command line is the program path followed by
 * arguments built from the launch marker and the fullscreen and tab options, and the process
 * output goes to the players' log. LaunchPlayer then gives the start time to settle and brings the
 * player forward.
 */
#include "bridges/PlayerLaunch.h"

#include "bridges/PhonePlatform.h"
#include "bridges/PlayerInstall.h"
#include "bridges/PlayerKind.h"
#include "bridges/PlayerWindows.h"
#include "platform/Diagnostics.h"
#include "platform/Process.h"
#include "platform/RuntimeFolder.h"

namespace DarIdadod::AppController {

namespace {

// Long enough for a starting player to put up its window.
constexpr int kStartSettleMs = 3000;

}  // namespace

std::string GetLaunchMarker()
{
    // The marker follows the connected phone's platform; the plain marker covers every other case.
    switch (PhonePlatform()) {
    case kPhoneAndroid:
        return "/daridadod2_android";
    case kPhoneIos:
        return "/daridadod2_ios";
    default:
        return "/daridadod2";
    }
}

std::string BuildLaunchArguments(int kind, bool fullscreen, const std::optional<std::string>& extraArguments,
                                 bool openTab, const std::optional<std::string>& tabName)
{
    std::string arguments;
    // Example: kind 4, fullscreen, tab "Music", no extras and no phone gives /fullscreen
    // /daridadod2 /opentab "Music" with a trailing space.
    if (fullscreen && IsVideoKind(kind))
        arguments += "/fullscreen ";
    arguments += GetLaunchMarker() + " ";
    if (openTab && tabName && !tabName->empty())
        arguments += "/opentab \"" + *tabName + "\" ";
    if (extraArguments)
        arguments += *extraArguments;
    return arguments;
}

bool LaunchPlayer(int kind, bool fullscreen, const std::optional<std::string>& extraArguments, bool openTab,
                  const std::optional<std::string>& tabName)
{
    std::string programPath;
    std::string programFolder;
    if (!ReadPlayerInstallInfo(kind, programPath, programFolder))
        return false;
    const std::string commandLine =
        programPath + " " + BuildLaunchArguments(kind, fullscreen, extraArguments, openTab, tabName);
    Platform::DiagnosticLine("bridges", "starting " + commandLine);
    // A player's own lines would mix with the companion's console.
    const std::string runtime = Platform::RuntimeFolder();
    // Without a runtime folder the player's output is discarded.
    const std::string log = runtime.empty() ? "/dev/null" : runtime + "/" + kPlayerLogName;
    if (const auto started = Platform::Process::StartCommandLine(commandLine, log)) {
        // The wait gives the player up to 3 s to put up its window before it is brought forward.
        started->WaitForExit(kStartSettleMs);
        BringPlayerToFront(kind);
    } else {
        Platform::DiagnosticLine("bridges", "the player could not be started");
    }
    return true;
}

}  // namespace DarIdadod::AppController
