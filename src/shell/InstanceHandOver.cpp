/*
 * Finds the owner window by class "DarIdadod2" and posts the show message to it; false when none
 * exists or posting fails.
 */
#include "shell/InstanceHandOver.h"

#include "platform/WindowChannel.h"

namespace DarIdadod::Shell {

bool AskRunningInstanceToShow()
{
    const Platform::WindowHandle owner = Platform::FindWindowByClass(kOwnerWindowClass);
    if (owner.empty())
        return false;
    Platform::WindowMessage show;
    show.message = kShowMainWindowMessage;
    return Platform::PostWindowMessage(owner, show);
}

}  // namespace DarIdadod::Shell
