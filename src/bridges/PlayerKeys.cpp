/*
 * Sends keystrokes to a player that takes some commands only as shortcuts: its process is brought
 * forward, then the modifiers, the key and the releases go out. PressKey, PressCtrlKey and
 * PressControlKey all end in PressKeyChord. ForegroundAfterCommand is a separate foreground step.
 */
#include "bridges/PlayerKeys.h"

#include "platform/Desktop.h"
#include "platform/Input.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowChannel.h"

namespace DarIdadod::AppController {

namespace {

void Down(std::uint8_t vk)
{
    Platform::Input::KeybdEvent(vk, 0);
}

void Up(std::uint8_t vk)
{
    Platform::Input::KeybdEvent(vk, Platform::KEYEVENTF_KEYUP);
}

}  // namespace

void ActivatePlayerWindow(const Platform::WindowHandle& player)
{
    const std::uint32_t playerProcess = Platform::WindowProcessId(player);
    // A process id of 0 means the handle names no window, so nothing is activated.
    if (playerProcess != 0 && playerProcess != Platform::Desktop::ForegroundProcessId())
        Platform::Desktop::ActivateProcessWindow(playerProcess);
}

void PressKey(const Platform::WindowHandle& player, std::uint8_t vk)
{
    PressKeyChord(player, vk, 0);
}

void PressCtrlKey(const Platform::WindowHandle& player, std::uint8_t vk)
{
    PressKeyChord(player, vk, Platform::VK_CONTROL);
}

void PressKeyChord(const Platform::WindowHandle& player, std::uint8_t vk, std::uint8_t modifier1,
                   std::uint8_t modifier2, std::uint8_t modifier3)
{
    // With no player, no keys are sent at all, so no keystroke reaches whichever window happens to
    // be in front.
    if (player.empty())
        return;
    ActivatePlayerWindow(player);
    const std::uint8_t modifiers[] = {modifier1, modifier2, modifier3};
    for (std::uint8_t modifier : modifiers) {
        if (modifier)
            Down(modifier);
    }
    Down(vk);
    Up(vk);
    // Modifiers are released in reverse of the press order: with Ctrl then Shift, Shift comes up
    // before Ctrl.
    for (int i = 2; i >= 0; --i) {
        if (modifiers[i])
            Up(modifiers[i]);
    }
}

bool PressControlKey(const Platform::WindowHandle& player, std::span<const ControlKey> table, int control)
{
    for (const ControlKey& entry : table) {
        if (entry.control == control) {
            PressKeyChord(player, entry.key, entry.modifier1, entry.modifier2, entry.modifier3);
            return true;
        }
    }
    return false;
}

bool ForegroundAfterCommand(const Platform::WindowHandle& player, int mobileConnected)
{
    // Only a mobileConnected of exactly 1 counts, and a handle that no longer names a window is
    // skipped.
    if (mobileConnected != 1 || !Platform::IsWindow(player))
        return false;
    Platform::Desktop::ActivateProcessWindow(Platform::WindowProcessId(player));
    return true;
}

}  // namespace DarIdadod::AppController
