/*
 * Tells which player kinds are installed, where, and in which version, using the machine hive's
 * installation keys and the executables' file versions. ReadPlayerInstallInfo is the only registry
 * reader. GetPlayerProgramPath, IsPlayerInstalled and FirstInstalledKind narrow it to kinds whose
 * program path is not empty. The version helpers read the executable of the first installed kind
 * of a family.
 */
#include "bridges/PlayerInstall.h"

#include "bridges/PlayerKind.h"
#include "bridges/VersionText.h"
#include "platform/FileVersion.h"
#include "platform/Registry.h"

namespace DarIdadod::AppController {

bool ReadPlayerInstallInfo(int kind, std::string& programPath, std::string& programFolder)
{
    const std::string key = PlayerRegistryKey(kind);
    // PlayerRegistryKey gives unknown kinds an empty key, so they stop here before any registry
    // call.
    if (key.empty())
        return false;
    using Platform::Hive;
    if (!Platform::Registry::KeyExists(Hive::LocalMachine, key))
        return false;
    if (auto folder = Platform::Registry::ReadString(Hive::LocalMachine, key, "ProgramFolder"))
        programFolder = std::move(*folder);
    if (auto path = Platform::Registry::ReadString(Hive::LocalMachine, key, "ProgramPath"))
        programPath = std::move(*path);
    return true;
}

bool GetPlayerProgramPath(int kind, std::string& programPath)
{
    // Reading into locals leaves the caller's programPath untouched when the key or its path is
    // missing.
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

int FirstInstalledKind(PlayerFamily family)
{
    // The audio family has only kind 2. Video tries 4, 5, then 1 and takes the first kind with a
    // program path.
    if (family == PlayerFamily::Audio)
        return IsPlayerInstalled(KIVAUDIO) ? KIVAUDIO : 0;
    for (int kind : kVideoKindsInOrder) {
        if (IsPlayerInstalled(kind))
            return kind;
    }
    return 0;
}

bool IsPlayerFamilyInstalled(PlayerFamily family)
{
    return FirstInstalledKind(family) != 0;
}

std::string GetRequiredVersion(PlayerFamily family)
{
    return family == PlayerFamily::Video ? "2.3.3" : "2.1.2";
}

std::string GetVersion2Threshold(PlayerFamily family)
{
    return family == PlayerFamily::Video ? "2.3.5.5258" : "2.2.0.0";
}

std::string GetFileVersionText(const std::string& executablePath)
{
    return Platform::FileVersion(executablePath);
}

namespace {

// The installed program's version, normalised to at most maxParts parts (0: all).
std::string InstalledVersion(PlayerFamily family, int maxParts)
{
    std::string path;
    const int kind = FirstInstalledKind(family);
    if (kind == 0 || !GetPlayerProgramPath(kind, path))
        return {};
    std::string version;
    // A maxParts of 3 trims the launched version to three parts; 0 keeps every part for the
    // threshold comparison.
    NormalizeVersion(GetFileVersionText(path), version, maxParts);
    return version;
}

}  // namespace

std::string GetLaunchedVersion(PlayerFamily family)
{
    return InstalledVersion(family, 3);
}

bool InstalledPlayerSpeaksVersion2(PlayerFamily family)
{
    return CompareVersions(InstalledVersion(family, 0), GetVersion2Threshold(family)) >= 0;
}

std::string TargetAppOf(PlayerFamily family)
{
    return family == PlayerFamily::Video ? "kivplayer" : "kivaudio";
}

}  // namespace DarIdadod::AppController
