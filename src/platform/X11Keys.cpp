/*
 * Translates between virtual-key codes and X keysyms. Letters and digits convert by offset, and
 * everything else goes through kNamedKeys, read in both directions. Letters map to lowercase
 * keysyms. On the way back, right-hand modifiers and Meta fold into the generic modifier codes.
 */
#include "platform/X11Keys.h"

#include "platform/VirtualKeys.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace DarIdadod::Platform {

namespace {

struct KeyPair {
    std::uint8_t vk;
    unsigned long keysym;
};

// The left-hand modifier stands for the generic one, as keybd_event does.
constexpr KeyPair kNamedKeys[] = {
    {VK_BACK, XK_BackSpace}, {VK_TAB, XK_Tab},     {VK_RETURN, XK_Return}, {VK_SHIFT, XK_Shift_L},
    {VK_CONTROL, XK_Control_L}, {VK_MENU, XK_Alt_L}, {VK_ESCAPE, XK_Escape}, {VK_SPACE, XK_space},
    {VK_PRIOR, XK_Prior},    {VK_NEXT, XK_Next},   {VK_END, XK_End},       {VK_HOME, XK_Home},
    {VK_LEFT, XK_Left},      {VK_UP, XK_Up},       {VK_RIGHT, XK_Right},   {VK_DOWN, XK_Down},
    {VK_DELETE, XK_Delete},
};

}  // namespace

unsigned long KeysymOfVirtualKey(std::uint8_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.vk == vk)
            return pair.keysym;
    }
    // Codes with no mapping give NoSymbol.
    return NoSymbol;
}

std::uint8_t VirtualKeyOfKeysym(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<std::uint8_t>('A' + (keysym - XK_a));
    // Both cases map to the same code, so 'a' and 'A' both give 'A'.
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<std::uint8_t>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<std::uint8_t>('0' + (keysym - XK_0));
    switch (keysym) {
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return VK_MENU;
    default:
        break;
    }
    // The table's left-hand modifiers are found here, so Shift_L and Shift_R both give VK_SHIFT.
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.keysym == keysym)
            return pair.vk;
    }
    // 0 means no virtual key.
    return 0;
}

}  // namespace DarIdadod::Platform
