#pragma once

// The running players' main windows: finding them, bringing them forward
// and asking them to close.

#include "bridges/PlayerInstall.h"
#include "platform/WindowMessage.h"

#include <string_view>
#include <vector>

namespace DarIdadod::AppController {

// The main window of a running player of this kind; empty when none runs.
Platform::WindowHandle FindPlayerWindow(int kind);

// The running video player's window, whichever generation: the last one
// found while it still exists, else the first of kinds 4, 5, 1 that runs.
// `kind`, when given, receives its kind (0 when none runs).
Platform::WindowHandle FindVideoPlayerWindow(int* kind = nullptr);

// The running player of the family: FindVideoPlayerWindow for the video
// player, the audio player's window for the audio player.
Platform::WindowHandle FindPlayerFamilyWindow(PlayerFamily family);

// The classes of the family's main windows (video: 2.x 64-bit, 2.x 32-bit, 1.x).
std::vector<std::string_view> PlayerFamilyWindowClasses(PlayerFamily family);

// Shows, restores and focuses the kind's window; false when it does not run.
bool BringPlayerToFront(int kind);

// Posts WM_CLOSE to the kind's window without waiting; false when it does not run.
bool ClosePlayer(int kind);

}  // namespace DarIdadod::AppController
