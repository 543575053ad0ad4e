#pragma once

// Synthesised input in the system's vocabulary: keybd_event with
// virtual-key codes. The backend is chosen once per process:
// DARIDADOD2_INPUT_LOG=<file> records every call as a line instead of
// injecting ("key 0x<vk> down" / "key 0x<vk> up"); else XTest on the X
// display; else nothing happens.

#include <cstdint>

namespace DarIdadod::Platform::Input {

// keybd_event(vk, 0, flags, 0): KEYEVENTF_KEYUP in flags releases the key.
void KeybdEvent(std::uint8_t vk, std::uint32_t flags);

}  // namespace DarIdadod::Platform::Input
