#pragma once

// The shell's own settings: the data folder, the INI file "daridadod.ini"
// (section "InitSetting") and the helpers that interpret its values.
// Called on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Shell {

// Keys of section "InitSetting".
inline constexpr std::string_view kIniLastLangCode = "LastLangCode";
inline constexpr std::string_view kIniForceUpdateCheckDate = "ForceUpdateCheckDate";
inline constexpr std::string_view kIniLastMainDlgPos = "LastMainDlgPos";
inline constexpr std::string_view kIniShowMobilePromotion = "ShowMobilePromotion";
inline constexpr std::string_view kIniNotSupportOS = "NotSupportOS";

// A version check is due again after this many seconds.
inline constexpr std::int64_t kVersionCheckInterval = 86400;

// $XDG_CONFIG_HOME/QUARVEX/DarIdadod2, created with missing parents.
std::string GetDataFolderPath();
// "daridadod.ini" and "daridadod.sqlite" in the data folder.
std::string GetIniPath();
std::string GetDatabasePath();

// The value of a key of "InitSetting"; empty when missing.
std::string ReadIniValue(std::string_view key);
// False when the value could not be stored (it is then lost; reads give the default).
bool WriteIniValue(std::string_view key, std::string_view text);

// False while the platform is marked unsupported ("NotSupportOS" is exactly
// "Y"); otherwise true when no check was recorded or the last one is more
// than a day older than `now` (Unix seconds).
bool IsVersionCheckDue(std::int64_t now);
bool IsVersionCheckDue();
// Records a completed version check at `now` ("%d").
bool WriteVersionCheckDate(std::int64_t now);

struct WindowPos {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPos&) const = default;
};

// The stored left and top of the main window ("x, y"), when both are there.
std::optional<WindowPos> ReadMainWindowPos();
bool WriteMainWindowPos(int x, int y);

// The mobile promotion is shown unless "ShowMobilePromotion" is exactly "N".
bool IsPromotionEnabled();
bool MarkPromotionShown();

// "NotSupportOS" is exactly "Y" once the version service declared this
// platform unsupported.
bool IsPlatformMarkedUnsupported();
bool MarkPlatformUnsupported();

}  // namespace DarIdadod::Shell
