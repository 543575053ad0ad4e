#pragma once

// Whether the companion can open windows: the graphical session its
// environment names must accept a connection. Qt ends the process when it
// cannot reach the display it was given, so the choice between windows and
// console lines is made here first.

#include <string>

namespace DarIdadod::Platform {

enum class DisplayState {
    NoneNamed,        // neither DISPLAY nor WAYLAND_DISPLAY is set
    Reachable,    // the named X display or Wayland socket accepts a connection
    Unreachable,  // one is named but does not answer
};

// `named` is set to what was tried ("DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0").
DisplayState ProbeDisplay(std::string& named);

}  // namespace DarIdadod::Platform
