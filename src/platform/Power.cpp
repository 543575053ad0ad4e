#include "platform/Power.h"

#include "platform/Diagnostics.h"

#include <cstdlib>

namespace DarIdadod::Platform::Power {

std::string_view ActionName(Action action)
{
    switch (action) {
    case Action::PowerOff:
        return "poweroff";
    case Action::Reboot:
        return "reboot";
    case Action::Sleep:
        return "sleep";
    }
    return {};
}

bool Perform(Action action)
{
    // Read at every call, so that nothing cached can send a test's request
    // to the real power manager.
    if (const char* log = std::getenv("DARIDADOD2_POWER_LOG"); log && *log)
        return AppendToPowerLog(action, log);
    const bool accepted = PerformWithLogind(action, {});
    DiagnosticLine("power", std::string(ActionName(action)) + (accepted ? " requested" : " not allowed or refused"));
    return accepted;
}

}  // namespace DarIdadod::Platform::Power
