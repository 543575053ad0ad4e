#pragma once

// What navigation and search need from the controller that owns them.

#include "storage/SettingsRecord.h"

#include <string>
#include <string_view>

namespace DarIdadod::Controller {

class IFileServiceHost {
public:
    virtual ~IFileServiceHost() = default;

    // Queues a message for the phone of the current session; dropped when there is none.
    virtual void SendToMobile(std::string_view json) = 0;

    // Where a request without a root opens for the player ("kivplayer" or "kivaudio").
    virtual FolderOption FolderOptionFor(std::string_view targetapp) = 0;

    // The path log of the settings database (see SettingsDatabase).
    virtual bool ReadLastPath(std::string_view udid, std::string_view appName, std::string& root, std::string& rpath,
                              bool& noRow) = 0;
    virtual bool SaveLastPath(std::string_view root, std::string_view rpath, std::string_view udid,
                              std::string_view appName) = 0;
};

}  // namespace DarIdadod::Controller
