#pragma once

// Synthesised input in the system's vocabulary: keybd_event with
// virtual-key codes, mouse_event with MOUSEEVENTF_* flags. The backend is
// chosen once per process: DARIDADOD2_INPUT_LOG=<file> records every call as
// a line instead of injecting ("key 0x<vk> down", "key 0x<vk> up",
// "mouse 0x<flags> <dx> <dy> <data>"); else XTest on the X display; else
// nothing happens.

#include <cstdint>
#include <string>

namespace DarIdadod::Platform {

// mouse_event flags. The button flags name physical buttons; which one is
// the primary button depends on Input::ButtonsSwapped().
inline constexpr std::uint32_t MOUSEEVENTF_MOVE = 0x0001;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
inline constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
inline constexpr std::uint32_t MOUSEEVENTF_WHEEL = 0x0800;

// One wheel detent in wheel units; positive turns away from the user.
inline constexpr int WHEEL_DELTA = 120;

namespace Input {

// keybd_event(vk, 0, flags, 0): KEYEVENTF_KEYUP in flags releases the key.
void KeybdEvent(std::uint8_t vk, std::uint32_t flags);

// mouse_event(flags, dx, dy, data, 0): relative motion in mouse units (the
// desktop's pointer speed applies), wheel in WHEEL_DELTA units (partial
// detents add up over calls), then the button changes, at the current
// pointer position.
void MouseEvent(std::uint32_t flags, int dx, int dy, int data);

// GetSystemMetrics(SM_SWAPBUTTON): the primary button is the right one.
// On X11 the pointer mapping has buttons 1 and 3 exchanged; false without
// a display.
bool ButtonsSwapped();

// A line for the user when synthesised input cannot reach every window of
// this desktop (a Wayland session); empty when it can, or when there is no
// desktop at all.
std::string DesktopLimitation();

}  // namespace Input

}  // namespace DarIdadod::Platform
