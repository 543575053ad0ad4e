#include "bridges/PlayerInstall.h"

#include "bridges/VersionText.h"
#include "platform/FileVersion.h"
#include "platform/Registry.h"

#include <span>

namespace DarIdadod::AppController {

namespace {

const char* RegistryName(int kind)
{
    switch (kind) {
    case kKindKivPlayer:
        return "KIVPLAYER";
    case kKindKivAudio:
        return "KIVAUDIO";
    case kKindKivPlayerPlus:
        return "KIVPLAYERPLUS";
    case kKindKivPlayerPlusX86:
        return "KIVPLAYERPLUS(x86)";
    default:
        return nullptr;
    }
}

// The kinds of a family in the order they are looked for.
std::span<const int> KindsOf(PlayerFamily family)
{
    static constexpr int kVideo[] = {kKindKivPlayerPlus, kKindKivPlayerPlusX86, kKindKivPlayer};
    static constexpr int kAudio[] = {kKindKivAudio};
    if (family == PlayerFamily::Video)
        return kVideo;
    return kAudio;
}

}  // namespace

bool ReadPlayerInstallInfo(int kind, std::string& programPath, std::string& programFolder)
{
    const char* name = RegistryName(kind);
    if (!name)
        return false;
    const std::string key = std::string("SOFTWARE\\QUARVEX\\") + name + "\\";
    if (!Platform::Registry::KeyExists(Platform::Hive::LocalMachine, key))
        return false;
    if (auto folder = Platform::Registry::ReadString(Platform::Hive::LocalMachine, key, "ProgramFolder"))
        programFolder = *folder;
    if (auto path = Platform::Registry::ReadString(Platform::Hive::LocalMachine, key, "ProgramPath"))
        programPath = *path;
    return true;
}

bool GetPlayerProgramPath(int kind, std::string& programPath)
{
    std::string path;
    std::string folder;
    if (!ReadPlayerInstallInfo(kind, path, folder) || path.empty())
        return false;
    programPath = path;
    return true;
}

bool IsPlayerInstalled(int kind)
{
    std::string path;
    return GetPlayerProgramPath(kind, path);
}

bool IsPlayerFamilyInstalled(PlayerFamily family)
{
    for (int kind : KindsOf(family)) {
        if (IsPlayerInstalled(kind))
            return true;
    }
    return false;
}

std::string GetRequiredVersion(PlayerFamily family)
{
    return family == PlayerFamily::Video ? "2.3.3" : "2.1.2";
}

std::string GetFileVersionText(const std::string& executablePath)
{
    return Platform::FileVersion(executablePath);
}

std::string GetLaunchedVersion(PlayerFamily family)
{
    for (int kind : KindsOf(family)) {
        std::string path;
        if (!GetPlayerProgramPath(kind, path))
            continue;
        std::string version;
        NormalizeVersion(GetFileVersionText(path), version, 3);
        return version;
    }
    return {};
}

}  // namespace DarIdadod::AppController
