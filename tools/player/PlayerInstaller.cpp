#include "PlayerInstaller.h"

#include "bridges/PlayerKind.h"
#include "platform/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace DarIdadod::StandIn {

namespace {

namespace fs = std::filesystem;

std::string DefaultFolder(const PlayerKindInfo& kind)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string base = (dataHome && *dataHome) ? dataHome : std::string(home ? home : "/tmp") + "/.local/share";
    return base + "/daridadod2-player/" + std::string(kind.name);
}

}  // namespace

std::string InstallPlayer(const InstallRequest& request, std::string& error)
{
    const PlayerKindInfo& kind = *request.kind;
    const std::string folder = request.folder.empty() ? DefaultFolder(kind) : request.folder;
    const std::string program = folder + "/" + std::string(kind.programName);
    std::error_code failure;
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "cannot tell where this program is: " + failure.message();
        return {};
    }
    fs::create_directories(folder, failure);
    fs::remove(program, failure);
    fs::create_symlink(self, program, failure);
    if (failure) {
        error = "cannot create " + program + ": " + failure.message();
        return {};
    }
    const std::string versionFile = program + ".fileversion";
    fs::remove(versionFile, failure);
    if (request.fileVersion && !(std::ofstream(versionFile) << *request.fileVersion << '\n')) {
        error = "cannot write " + versionFile;
        return {};
    }
    using Platform::Hive;
    const std::string key = AppController::PlayerRegistryKey(kind.kind);
    if (!Platform::Registry::WriteString(Hive::LocalMachine, key, "ProgramPath", program)
        || !Platform::Registry::WriteString(Hive::LocalMachine, key, "ProgramFolder", folder)) {
        error = "cannot write the machine registry hive";
        return {};
    }
    return program;
}

}  // namespace DarIdadod::StandIn
