#pragma once

// The launcher "ZaZedadevi" beside the executable: the updater that checks
// for, installs and runs updates. The companion starts it with one
// parameter text (a ZAZEDADEVI_PARAM element on the command line).

#include <string>
#include <string_view>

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

// Copies the launcher to "_ZaZedadevi" in the launcher data folder (so that
// it can replace its own files) and starts the copy with `command`
// ("install", "run"). False when the copy or the start fails.
bool RunLauncherCommand(std::string_view command, std::string_view versionFileUrl, std::string_view settingName,
                        std::string_view iniPath);

}  // namespace DarIdadod::Shell
