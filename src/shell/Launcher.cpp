/*
 * Drives the external update launcher. It builds the launcher's settings path and its parameter
 * text, picks the update link, and maps the version check's exit code to a status. The check runs
 * on a thread that delivers one status. Other commands run a copy of the launcher taken from the
 * data folder.
 */
#include "shell/Launcher.h"

#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "shell/VersionCheck.h"
#include "storage/ProductInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace DarIdadod::Shell {

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder()
{
    return fs::path(Platform::SystemInfo::ExecutablePath()).parent_path();
}

bool EndsWithIni(const std::string& text)
{
    constexpr std::string_view kIni = ".ini";
    // Case-insensitive suffix test: each text character is lower-cased before it is compared, so
    // "update.INI" matches and "update.in" does not.
    return text.size() >= kIni.size()
           && std::equal(kIni.begin(), kIni.end(), text.end() - static_cast<std::ptrdiff_t>(kIni.size()),
                         [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::string LauncherIniPath(std::string_view languageCode)
{
    // Only "ko" takes the first file name; "en", "" or any other code takes the global one.
    return (ProgramFolder() / (languageCode == "ko" ? "ZaZedadevi.ini" : "ZaZedadevi_Global.ini")).string();
}

std::string UpdateLink(const std::string& received, std::string_view languageCode)
{
    // A received link such as "a/b.Ini" is passed on as is; anything else is replaced by the
    // edition's update file for the language.
    return EndsWithIni(received) ? received : UpdateIniUrl(languageCode, GetPackageName());
}

std::string LauncherCommandText(std::string_view settingName, std::string_view command,
                                std::string_view versionFileUrl, std::string_view iniPath)
{
    return " <ZAZEDADEVI_PARAM Lang='" + std::string(settingName) + "' Command='" + std::string(command)
           + "' ProgramID='" + kProgramId + "' SilentInstall='0' ForceCheck='1'VersionFileURL='"
           + std::string(versionFileUrl) + "' CheckMinorVersion='1' IniFileName='" + std::string(iniPath) + "' />";
}

int LauncherStatus(std::optional<int> exitCode)
{
    // No exit code (hung or killed) gives 5; likewise, exit 41 reaches the case below and gives 2.
    if (!exitCode)
        return 5;
    switch (*exitCode) {
    case 0:
        return 1;
    case 40:
    case 41:
        return 2;
    case 42:
        return 3;
    case 49:
        return 7;
    default:
        return 5;
    }
}

std::string LauncherCheckText(std::string_view settingName, std::string_view versionFileUrl, std::string_view iniPath,
                              unsigned retWindow)
{
    return " \"<ZAZEDADEVI_PARAM Lang='" + std::string(settingName) + "' Command='checkversion' ProgramID='" + kProgramId
           + "' SilentInstall='0' VersionFileURL='" + std::string(versionFileUrl)
           + "' ForceCheck='1' CheckMinorVersion='1' IniFileName='" + std::string(iniPath) + "' RetWindowHandle='"
           + std::to_string(retWindow) + "'/>\"";
}

std::thread LauncherCheckVersion(unsigned retWindow, const std::string& launcherPath,
                                 const std::string& versionFileUrl, const std::string& iniPath,
                                 const std::string& settingName, std::function<void(int status)> deliver, int waitMs)
{
    std::error_code error;
    // A missing launcher gives a default-built, non-joinable thread, and deliver is never called.
    if (!fs::is_regular_file(launcherPath, error))
        return {};
    std::string commandLine = launcherPath + LauncherCheckText(settingName, versionFileUrl, iniPath, retWindow);
    // The command line and callback are moved into the thread, so the caller's strings may be gone
    // before it runs.
    return std::thread([commandLine = std::move(commandLine), deliver = std::move(deliver), waitMs] {
        bool started = false;
        const std::optional<int> exitCode = Platform::Process::RunCommandLineAndWait(commandLine, waitMs, started);
        if (deliver)
            deliver(LauncherStatus(started ? exitCode : std::nullopt));
    });
}

bool RunLauncherCommand(std::string_view command, std::string_view versionFileUrl, std::string_view settingName,
                        std::string_view iniPath)
{
    const fs::path launcher = ProgramFolder() / kLauncherFileName;
    // The copy is named "_ZaZedadevi".
    const fs::path copy = fs::path(GetLauncherDataFolder()) / (std::string("_") + kLauncherFileName);
    std::error_code error;
    // Overwrites any earlier copy; a failed copy returns false before anything starts.
    if (!fs::copy_file(launcher, copy, fs::copy_options::overwrite_existing, error))
        return false;
    // The copy's path is quoted because it may hold spaces; the parameter text supplies its own
    // leading space.
    return Platform::Process::StartCommandLine("\"" + copy.string() + "\""
                                               + LauncherCommandText(settingName, command, versionFileUrl, iniPath))
        .has_value();
}

}  // namespace DarIdadod::Shell
