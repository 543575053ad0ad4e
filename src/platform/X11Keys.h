#pragma once

// Virtual-key codes and X keysyms, both ways, for the keys the companion
// presses. Inside the X11 backends only.

#include <cstdint>

namespace DarIdadod::Platform {

// 0 (NoSymbol) for a code we do not press.
unsigned long KeysymOfVirtualKey(std::uint8_t vk);

// 0 for a keysym that no virtual-key code stands for.
std::uint8_t VirtualKeyOfKeysym(unsigned long keysym);

}  // namespace DarIdadod::Platform
