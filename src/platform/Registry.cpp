/*
 * Maps registry reads and writes onto one INI file per hive, each call building the hive's path
 * and handing the work to IniFile. ReadString first answers the current user's Shell Folders
 * values from the XDG folders. Writes and deletes always go to the file, so on read the table
 * entries shadow any values stored under those names.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"
#include "platform/KnownFolders.h"
#include "platform/Text.h"

namespace DarIdadod::Platform::Registry {

namespace {

// Per-user "Shell Folders" values and the folders that answer them.
struct ShellFolder {
    // Matched against the requested name ignoring case.
    std::string_view valueName;
    std::string (*path)();
};

// Only these names are answered here; any other name under the key is read from the file.
const ShellFolder kUserShellFolders[] = {
    {"AppData", &KnownFolders::RoamingAppData},
    {"Local AppData", &KnownFolders::DataHome},
    {"Personal", [] { return KnownFolders::Path(KnownFolder::Documents); }},
    {"Desktop", [] { return KnownFolders::Path(KnownFolder::Desktop); }},
    {"My Music", [] { return KnownFolders::Path(KnownFolder::Music); }},
    {"My Video", [] { return KnownFolders::Path(KnownFolder::Videos); }},
    {"My Pictures", [] { return KnownFolders::Path(KnownFolder::Pictures); }},
};

bool IsShellFoldersKey(std::string_view keyPath)
{
    // Trailing backslashes are dropped first, so a key path ending in "Shell Folders\" still
    // matches.
    while (!keyPath.empty() && keyPath.back() == '\\')
        keyPath.remove_suffix(1);
    return EqualsIgnoringCase(keyPath, kShellFoldersKey);
}

std::optional<std::string> ShellFolderValue(Hive hive, std::string_view valueName)
{
    // The LocalMachine hive has no such values and is read from its file.
    if (hive != Hive::CurrentUser)
        return std::nullopt;
    for (const ShellFolder& folder : kUserShellFolders) {
        if (EqualsIgnoringCase(folder.valueName, valueName))
            return folder.path();
    }
    return std::nullopt;
}

}  // namespace

std::string HiveFilePath(Hive hive)
{
    // The user hive lives under ConfigHome, the machine hive under SystemConfigFolder, each
    // followed by /QUARVEX/registry.ini.
    const std::string base = hive == Hive::CurrentUser ? KnownFolders::ConfigHome() : KnownFolders::SystemConfigFolder();
    return base + "/QUARVEX/registry.ini";
}

std::optional<std::string> ReadString(Hive hive, std::string_view keyPath, std::string_view valueName)
{
    // A table value takes precedence over the file; a name not in the table falls through to the
    // file.
    if (IsShellFoldersKey(keyPath)) {
        if (std::optional<std::string> folder = ShellFolderValue(hive, valueName))
            return folder;
    }
    return IniFile::ReadValue(HiveFilePath(hive), keyPath, valueName);
}

bool KeyExists(Hive hive, std::string_view keyPath)
{
    return IniFile::SectionExists(HiveFilePath(hive), keyPath);
}

bool WriteString(Hive hive, std::string_view keyPath, std::string_view valueName, std::string_view value)
{
    return IniFile::WriteValue(HiveFilePath(hive), keyPath, valueName, value);
}

bool DeleteValue(Hive hive, std::string_view keyPath, std::string_view valueName)
{
    return IniFile::DeleteValue(HiveFilePath(hive), keyPath, valueName);
}

}  // namespace DarIdadod::Platform::Registry
