#pragma once

// What the usage report and the launcher say about this product and system.
// The cached values are computed on first use; the shell asks for them on
// the main thread before the report's thread reads them.

#include "platform/SystemInfo.h"

#include <string>
#include <string_view>

namespace DarIdadod::Shell {

inline constexpr std::string_view kProductMachineKey = "SOFTWARE\\QUARVEX\\DarIdadod2\\";
inline constexpr std::string_view kPackageNameValue = "packagename";

// The platform description (name, one-letter code, service-pack digit,
// edition); cached.
Platform::PlatformDescription GetPlatformDescription();

// The running executable's file version as "major.minor.build.revision";
// empty when the executable carries none. Cached.
std::string GetProductVersion();

// A file-version text ("2, 2, 0, 0" or "2.2.0.0"; missing trailing parts
// count as 0) as "2.2.0.0"; empty unless it is one to four numbers of 0 to
// 65535 separated by commas or dots.
std::string NormalizeFileVersion(std::string_view text);

// The edition name the installer left in the machine hive; empty when
// missing. Read once per process.
std::string GetPackageName();

// The launcher's folder, ending in "/": "QUARVEX/DarIdadod2" under the first
// of the shell folders "Common AppData", "AppData" and "Personal" of the user
// and "Personal" of the machine that is known, else under the executable's
// folder; created when missing, and the executable's folder when that fails.
std::string GetLauncherDataFolder();

}  // namespace DarIdadod::Shell
