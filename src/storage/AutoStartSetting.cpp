#include "storage/AutoStartSetting.h"

#include "platform/AutoStart.h"
#include "platform/SystemInfo.h"

#include <string>

namespace DarIdadod::Shell {

namespace {

constexpr const char* kTrayArgument = "/tray";

}  // namespace

bool IsAutoStartEnabled()
{
    return Platform::AutoStart::IsEnabled();
}

bool SetAutoStart(bool on)
{
    if (!on)
        return Platform::AutoStart::Disable();
    // The command line is built once per run and reused.
    static const std::string executable = Platform::SystemInfo::ExecutablePath();
    return Platform::AutoStart::Enable(executable, kTrayArgument);
}

}  // namespace DarIdadod::Shell
