#pragma once

// The registry as the companion uses it: string values under key paths of
// two hives. Each hive is one file in the private-profile syntax of IniFile,
// a key path being a section ("[SOFTWARE\QUARVEX\DarIdadod2]"):
//
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/QUARVEX/registry.ini
//   HKEY_LOCAL_MACHINE  <first of $XDG_CONFIG_DIRS, default /etc/xdg>/QUARVEX/registry.ini
//
// Key paths and value names are compared without regard to case, and a
// trailing "\" of a key path is ignored. The values of the shell's
// "Shell Folders" key are answered from the XDG folders.

#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

enum class Hive { CurrentUser, LocalMachine };

namespace Registry {

inline constexpr std::string_view kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string HiveFilePath(Hive hive);

// The string value; nothing when the hive file, the key or the value is
// missing or the file cannot be read.
std::optional<std::string> ReadString(Hive hive, std::string_view keyPath, std::string_view valueName);

// True when the hive has the key, whether or not it holds values.
bool KeyExists(Hive hive, std::string_view keyPath);

// Writes the value, creating the hive file, its folders and the key as
// needed, and keeps every other key and value of the hive as it was.
bool WriteString(Hive hive, std::string_view keyPath, std::string_view valueName, std::string_view value);

// True when the value is gone afterwards (also when it never existed).
bool DeleteValue(Hive hive, std::string_view keyPath, std::string_view valueName);

}  // namespace Registry

}  // namespace DarIdadod::Platform
