/*
 * Supplies facts about the product and system. The platform description and the file version are
 * computed once per process, and the edition name is cached per machine-hive file. The launcher's
 * data folder is looked up again on each call. NormalizeFileVersion is the parser behind the
 * version.
 */
#include "storage/ProductInfo.h"

#include "platform/FileVersion.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "storage/KeyedCache.h"

#include <array>
#include <charconv>

namespace DarIdadod::Shell {

using namespace Platform;

namespace {

constexpr int kVersionParts = 4;
constexpr unsigned kVersionPartLimit = 65535;  // each part is a 16-bit word

struct ShellFolderSource {
    Hive hive;
    std::string_view valueName;
};

// Tried in this order; the first non-empty value wins.
constexpr ShellFolderSource kLauncherFolderSources[] = {
    {Hive::CurrentUser, "Common AppData"},
    {Hive::CurrentUser, "AppData"},
    {Hive::CurrentUser, "Personal"},
    {Hive::LocalMachine, "Personal"},
};

std::string LauncherBaseFolder()
{
    for (const ShellFolderSource& source : kLauncherFolderSources) {
        std::optional<std::string> folder = Registry::ReadString(source.hive, Registry::kShellFoldersKey, source.valueName);
        if (folder && !folder->empty())
            return std::move(*folder);
    }
    return {};
}

}  // namespace

PlatformDescription GetPlatformDescription()
{
    static const PlatformDescription description = SystemInfo::DescribePlatform();
    return description;
}

std::string NormalizeFileVersion(std::string_view text)
{
    std::array<unsigned, kVersionParts> parts{};
    int count = 0;
    text = TrimBlanks(text);
    while (!text.empty()) {
        if (count == kVersionParts)
            return {};
        const char* end = text.data() + text.size();
        unsigned part = 0;
        // from_chars into an unsigned refuses a sign and any number too large for the type; the
        // limit then refuses anything past 16 bits, such as 65536.
        const auto [next, error] = std::from_chars(text.data(), end, part);
        if (error != std::errc() || part > kVersionPartLimit)
            return {};
        parts[static_cast<std::size_t>(count++)] = part;
        text = TrimBlanks(std::string_view(next, static_cast<std::size_t>(end - next)));
        if (text.empty())
            break;
        if (text.front() != ',' && text.front() != '.')
            return {};
        text = TrimBlanks(text.substr(1));
        if (text.empty())
            return {};
    }
    if (count == 0)
        return {};
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "."
        + std::to_string(parts[3]);
}

std::string GetProductVersion()
{
    static const std::string version = NormalizeFileVersion(RunningExecutableFileVersion());
    return version;
}

std::string GetPackageName()
{
    static KeyedCache<std::string> cache;
    return cache.Get(Registry::HiveFilePath(Hive::LocalMachine), [] {
        return Registry::ReadString(Hive::LocalMachine, kProductMachineKey, kPackageNameValue).value_or("");
    });
}

std::string GetLauncherDataFolder()
{
    const std::string executableFolder = ParentFolder(SystemInfo::ExecutablePath());
    std::string base = LauncherBaseFolder();
    if (base.empty())
        base = executableFolder;
    std::string folder = JoinPath(JoinPath(base, "QUARVEX"), "DarIdadod2");
    // When the folder neither exists nor can be made, the executable's folder is used as it is,
    // without the subfolders.
    if (!IsFolder(folder) && !MakeFolders(folder))
        folder = executableFolder;
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

}  // namespace DarIdadod::Shell
