/*
 * Carries out the installer switches and returns the process exit code. The firewall rule belongs
 * to this executable and is named after its file name. Unregistering also deletes the settings
 * file and the database, so the next start uses defaults. The build-information switch writes the
 * file and opens it or prints its path.
 */
#include "shell/InstallerSwitches.h"

#include "platform/ExitStatus.h"
#include "platform/Firewall.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/TempFiles.h"
#include "shell/ConsoleOutput.h"
#include "storage/SettingsStore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace DarIdadod::Shell {

namespace {

Platform::Firewall::RuleSpec OwnRule()
{
    Platform::Firewall::RuleSpec spec;
    spec.applicationPath = Platform::SystemInfo::ExecutablePath();
    // For example, an executable at /opt/d/daridadod2 gives the rule name "daridadod2".
    spec.name = std::filesystem::path(spec.applicationPath).filename().string();
    return spec;
}

// Said once per switch on a machine without the recorder: the registration
// of a program has no counterpart in a Linux firewall.
void ReportNoFirewall()
{
    if (!Platform::Firewall::IsAvailable())
        std::fputs("daridadod2: no firewall rule changed: Linux firewalls filter by port, not by program "
                   "(see docs/running.md for the ports to allow)\n",
                   stderr);
}

void RegisterFor(int protocol)
{
    Platform::Firewall::RuleSpec spec = OwnRule();
    // An enabled rule for every protocol already covers an any-protocol request.
    if (Platform::Firewall::Find(spec) && spec.enabled && protocol == spec.protocol)
        return;
    // Find has filled spec from the stored rule; enabled and protocol are overwritten, so
    // registering turns the rule on with the requested protocol.
    spec.enabled = true;
    spec.protocol = protocol;
    Platform::Firewall::Register(spec);
}

void Unregister()
{
    Platform::Firewall::RuleSpec spec = OwnRule();
    if (Platform::Firewall::Find(spec))
        Platform::Firewall::Unregister(spec);
    // Whatever the firewall said: the next start begins with defaults.
    std::error_code ignored;
    // The error_code overload makes a missing file a silent no-op instead of a throw.
    std::filesystem::remove(GetIniPath(), ignored);
    std::filesystem::remove(GetDatabasePath(), ignored);
}

}  // namespace

std::string WriteBuildInformationFile()
{
    const std::string folder = Platform::PrivateFilesFolder();
    if (folder.empty())
        return {};
    std::string path;
    // A fresh file with prefix "QX"; path receives its name.
    Platform::UniqueFd file = Platform::CreateUniqueFile(folder, "QX", path);
    if (file.Get() < 0)
        return {};
    const std::size_t size = std::strlen(kBuildInformation);
    // A short write counts as failure and gives an empty path.
    if (::write(file.Get(), kBuildInformation, size) != static_cast<ssize_t>(size))
        return {};
    return path;
}

int RunInstallerSwitch(const CommandLine& line, bool withDisplay)
{
    // Every outcome returns Ok except an unwritable build-information file.
    const int ok = Platform::ExitCode(Platform::ExitStatus::Ok);
    switch (line.action) {
    case CommandLine::Action::Register:
        if (!line.announcement.empty())
            PrintConsoleLine(line.announcement);
        ReportNoFirewall();
        RegisterFor(line.protocol);
        return ok;
    case CommandLine::Action::Unregister:
        ReportNoFirewall();
        Unregister();
        return ok;
    case CommandLine::Action::BuildInfo: {
        const std::string path = WriteBuildInformationFile();
        if (path.empty()) {
            std::fputs("daridadod2: cannot write the build information file\n", stderr);
            return Platform::ExitCode(Platform::ExitStatus::Failed);
        }
        // With a display, the path is printed only when opening it fails; without one it is always
        // printed.
        if (!withDisplay || !Platform::Process::ShellOpen(path))
            PrintConsoleLine("Build information: " + path);
        return ok;
    }
    default:
        // Other actions do nothing here and succeed.
        return ok;
    }
}

}  // namespace DarIdadod::Shell
