#pragma once

// What the settings view asks of the controller: its settings record and
// the operations that change, save and apply them. The controller
// implements it, on the main thread.

#include "storage/SettingsRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::View {

class ISettingWndHandler {
public:
    virtual ~ISettingWndHandler() = default;
    virtual Controller::SettingsRecord Settings() const = 0;
    virtual void ApplySettings(const Controller::SettingsRecord& record) = 0;
    virtual void SetFixedAuthCode(bool useFixedCode, const std::string& code) = 0;
    virtual void SetFolderOption(std::string_view targetapp, bool useLastFolder, const std::string& path) = 0;
    virtual void SetDiscoveryPort(std::uint16_t port) = 0;
    virtual bool IsPortFree(std::uint16_t port) const = 0;
    // Writes or removes the autostart entry and saves the choice.
    virtual void SetAutoStartOption(bool enabled) = 0;
    virtual void SetAuthOnlyNewDevice(bool enabled) = 0;
};

}  // namespace DarIdadod::View
