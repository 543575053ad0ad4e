#pragma once

// Keystrokes for players that understand a command only as a shortcut: the
// player's window is brought forward first (unless it is in front already),
// then the keys are pressed without delays.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <span>

namespace DarIdadod::AppController {

// Makes the player's window the foreground window when another process owns
// the foreground; leaves the foreground alone when the player has it.
void ActivatePlayerWindow(const Platform::WindowHandle& player);

// Key down, key up.
void PressKey(const Platform::WindowHandle& player, std::uint8_t vk);

// Ctrl down, key down, key up, Ctrl up.
void PressCtrlKey(const Platform::WindowHandle& player, std::uint8_t vk);

// Up to three modifiers down in order (0 skips one), the key down and up,
// the modifiers up in reverse order.
void PressKeyChord(const Platform::WindowHandle& player, std::uint8_t vk, std::uint8_t modifier1,
                   std::uint8_t modifier2 = 0, std::uint8_t modifier3 = 0);

// A numbered control that the player understands as a shortcut.
struct ControlKey {
    int control;
    std::uint8_t modifier1;
    std::uint8_t modifier2;
    std::uint8_t modifier3;
    std::uint8_t key;
};

// Presses the control's shortcut from the table; false when it has none.
bool PressControlKey(const Platform::WindowHandle& player, std::span<const ControlKey> table, int control);

// The foreground step that ends some phone commands: while a phone is
// connected, the existing player window becomes the foreground window.
// True when it did.
bool ForegroundAfterCommand(const Platform::WindowHandle& player, int mobileConnected);

}  // namespace DarIdadod::AppController
