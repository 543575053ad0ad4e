#pragma once

// A second start on the same desktop hands over to the companion that runs
// already: it asks that one to show its main window and ends. The running
// companion is found by its invisible owner window of class "DarIdadod2".

#include <cstdint>

namespace DarIdadod::Shell {

inline constexpr const char* kOwnerWindowClass = "DarIdadod2";
// Posted to the owner window: show the main window.
inline constexpr std::uint32_t kShowMainWindowMessage = 0x0400 + 153;

// True when a running companion was asked to show its main window.
bool AskRunningInstanceToShow();

}  // namespace DarIdadod::Shell
