/*
 * Finds the players' main windows by window class and acts on them. The video lookup goes through
 * a cache of the last window found, which the main and receive threads share under a mutex; every
 * other lookup asks the platform afresh.
 */
#include "bridges/PlayerWindows.h"

#include "bridges/PlayerKind.h"
#include "platform/Desktop.h"
#include "platform/WindowChannel.h"

#include <mutex>

namespace DarIdadod::AppController {

namespace {

// The presence poll (main thread) and phone commands (receive thread) both
// look the video player up.
std::mutex videoWindowCacheLock;  // guards cachedVideoWindow and cachedVideoKind
Platform::WindowHandle cachedVideoWindow;
int cachedVideoKind = 0;

}  // namespace

Platform::WindowHandle FindPlayerWindow(int kind)
{
    // A kind without a class gives an empty handle without asking the platform.
    const std::string_view windowClass = PlayerWindowClass(kind);
    return windowClass.empty() ? Platform::WindowHandle() : Platform::FindWindowByClass(windowClass);
}

Platform::WindowHandle FindVideoPlayerWindow(int* kind)
{
    Platform::WindowHandle window;
    int windowKind = 0;
    {
        std::lock_guard lock(videoWindowCacheLock);
        window = cachedVideoWindow;
        windowKind = cachedVideoKind;
    }
    // Looked up without the lock: a lookup may serve our own windows, whose
    // handlers look the player up again.
    if (window.empty() || !Platform::IsWindow(window)) {
        // A cached handle whose window has gone counts as none, so the kinds are searched again in
        // kVideoKindsInOrder's order, keeping the first that runs.
        window.clear();
        windowKind = 0;
        for (int candidate : kVideoKindsInOrder) {
            window = FindPlayerWindow(candidate);
            if (!window.empty()) {
                windowKind = candidate;
                break;
            }
        }
        // Stored even when empty, so the next call searches again; two threads searching at once
        // each store their own result, and the later one wins.
        std::lock_guard lock(videoWindowCacheLock);
        cachedVideoWindow = window;
        cachedVideoKind = windowKind;
    }
    if (kind)
        *kind = windowKind;
    return window;
}

Platform::WindowHandle FindPlayerFamilyWindow(PlayerFamily family)
{
    // Any family other than Video gets the audio player's window.
    return family == PlayerFamily::Video ? FindVideoPlayerWindow() : FindPlayerWindow(KIVAUDIO);
}

std::vector<std::string_view> PlayerFamilyWindowClasses(PlayerFamily family)
{
    if (family == PlayerFamily::Audio)
        return {PlayerWindowClass(KIVAUDIO)};
    // Any family but Audio gets the video classes, in the search order.
    std::vector<std::string_view> classes;
    for (int kind : kVideoKindsInOrder)
        classes.push_back(PlayerWindowClass(kind));
    return classes;
}

bool BringPlayerToFront(int kind)
{
    const Platform::WindowHandle window = FindPlayerWindow(kind);
    if (window.empty())
        return false;
    // The player is brought forward through its process, not through this window.
    Platform::Desktop::BringProcessWindowToFront(Platform::WindowProcessId(window));
    return true;
}

bool ClosePlayer(int kind)
{
    const Platform::WindowHandle window = FindPlayerWindow(kind);
    if (window.empty())
        return false;
    Platform::WindowMessage close;
    close.message = Platform::WM_CLOSE;
    // Posted, so true says only that the message was queued, not that the player closed.
    return Platform::PostWindowMessage(window, close);
}

}  // namespace DarIdadod::AppController
