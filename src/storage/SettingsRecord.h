#pragma once

// The controller's copy of the PC-side settings, as the settings database
// stores it.

#include <cstdint>
#include <string>

namespace DarIdadod::Controller {

inline constexpr std::uint16_t kDefaultUdpPort = 9999;
inline constexpr std::uint16_t kMinUdpPort = 1024;
inline constexpr std::uint16_t kMaxUdpPort = 49151;  // 0xBFFF

// Where a navigation request without a root opens for one player.
struct FolderOption {
    bool useLastFolder = true;       // the folder the phone listed last for that player
    std::string reservedFolderPath;  // otherwise this folder (a full path, UTF-8)

    bool operator==(const FolderOption&) const = default;
};

struct SettingsRecord {
    int id = -1;                     // row of T_SettingData; -1 while there is none
    bool autoStart = false;          // mirrors the autostart entry; not stored in the database
    bool authOnlyNewDevice = true;   // known phones are admitted without the code
    bool useFixedAuthCode = false;
    std::string fixedAuthCode;       // 4 characters when used
    FolderOption playerFolder;       // the video player
    FolderOption audioFolder;        // the audio player
    std::uint16_t udpPort = kDefaultUdpPort;

    bool operator==(const SettingsRecord&) const = default;
};

}  // namespace DarIdadod::Controller
