#pragma once

// Powering the PC off, rebooting it and putting it to sleep, for the phone's
// power requests. The system's own power manager (logind on the system bus)
// is asked first whether this user may do it without a password; only a
// plain "yes" lets the action go ahead, non-interactively. With
// DARIDADOD2_POWER_LOG=<file> the action's name is appended to that file as
// one line instead, so that tests and trials never switch anything off.

#include <string>
#include <string_view>

namespace DarIdadod::Platform::Power {

enum class Action { PowerOff, Reboot, Sleep };

// "poweroff", "reboot" or "sleep": the recorder's line for the action.
std::string_view ActionName(Action action);

// Carries the action out through the recorder when DARIDADOD2_POWER_LOG is
// set, else through logind. True when it was recorded or logind accepted it;
// nothing is shown to the user either way.
bool Perform(Action action);

// The two backends, reachable on their own for their tests.

// Asks logind on the bus at `busAddress` (the system bus when empty) whether
// the action is allowed and, on "yes", requests it non-interactively.
bool PerformWithLogind(Action action, const std::string& busAddress);

// Appends the action's name and a line break to the file.
bool AppendToPowerLog(Action action, const std::string& path);

}  // namespace DarIdadod::Platform::Power
