#pragma once

// What the about view asks of the shell: the program's version, whether this
// system was found unable to take updates, and the launcher, which checks
// for an update and runs one. Main thread.

#include <string>

namespace DarIdadod::View {

class IAboutWndHandler {
public:
    virtual ~IAboutWndHandler() = default;
    // The executable's file version, as its version text gives it.
    virtual std::string VersionText() const = 0;
    // Whether updates were found unsupported on this system (then no check
    // runs), and recording that they are.
    virtual bool IsUpdateUnsupported() const = 0;
    virtual void MarkUpdateUnsupported() = 0;
    // Asks the launcher to check for an update; true when the check is under
    // way. Its status arrives later through the view's OnLauncherStatus.
    virtual bool StartVersionCheck() = 0;
    // Starts the launcher's update; false when it could not be started.
    virtual bool StartUpdate() = 0;
};

}  // namespace DarIdadod::View
