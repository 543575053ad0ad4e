#pragma once

// The launcher "ZaZedadevi" beside the executable: the updater that checks
// for, installs and runs updates. The companion starts it with one
// parameter text (a ZAZEDADEVI_PARAM element on the command line).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace DarIdadod::Shell {

inline constexpr const char* kLauncherFileName = "ZaZedadevi";
inline constexpr const char* kProgramId = "DARIDADOD2";

// The launcher's settings file beside the executable: "ZaZedadevi.ini" for
// "ko", else "ZaZedadevi_Global.ini".
std::string LauncherIniPath(std::string_view languageCode);

// The update link to hand over: the received one when it ends in ".ini" (any
// case), else the update file of the language and edition.
std::string UpdateLink(const std::string& received, std::string_view languageCode);

// The parameter text of a command other than "checkversion".
std::string LauncherCommandText(std::string_view settingName, std::string_view command,
                                std::string_view versionFileUrl, std::string_view iniPath);

// The launcher's check is given this long before it counts as hung.
inline constexpr int kLauncherWaitMs = 10000;

// The status the about view receives for the launcher's exit code: 0 -> 1,
// 40 and 41 -> 2, 42 -> 3, 49 -> 7, anything else or no exit (hung, killed)
// -> 5.
int LauncherStatus(std::optional<int> exitCode);

// The parameter text of "checkversion"; `retWindow` receives the status.
std::string LauncherCheckText(std::string_view settingName, std::string_view versionFileUrl, std::string_view iniPath,
                              unsigned retWindow);

// Starts the launcher's "checkversion" on a thread of its own and hands
// the status to `deliver` (on that thread) when the launcher ended or after
// `waitMs`. A launcher file that cannot be started gives status 5 as well:
// whoever waits for the check must hear that it ended. An empty thread when
// the launcher file does not exist. The caller joins the thread.
std::thread LauncherCheckVersion(unsigned retWindow, const std::string& launcherPath,
                                 const std::string& versionFileUrl, const std::string& iniPath,
                                 const std::string& settingName, std::function<void(int status)> deliver,
                                 int waitMs = kLauncherWaitMs);

// Copies the launcher to "_ZaZedadevi" in the launcher data folder (so that
// it can replace its own files) and starts the copy with `command`
// ("install", "run"). False when the copy or the start fails.
bool RunLauncherCommand(std::string_view command, std::string_view versionFileUrl, std::string_view settingName,
                        std::string_view iniPath);

}  // namespace DarIdadod::Shell
