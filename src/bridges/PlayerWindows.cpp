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
    const std::string_view windowClass = PlayerWindowClass(kind);
    return windowClass.empty() ? Platform::WindowHandle() : Platform::FindWindowByClass(windowClass);
}

Platform::WindowHandle FindVideoPlayerWindow(int* kind)
{
    std::lock_guard lock(videoWindowCacheLock);
    if (cachedVideoWindow.empty() || !Platform::IsWindow(cachedVideoWindow)) {
        cachedVideoWindow.clear();
        cachedVideoKind = 0;
        for (int candidate : kVideoKindsInOrder) {
            Platform::WindowHandle window = FindPlayerWindow(candidate);
            if (!window.empty()) {
                cachedVideoWindow = std::move(window);
                cachedVideoKind = candidate;
                break;
            }
        }
    }
    if (kind)
        *kind = cachedVideoKind;
    return cachedVideoWindow;
}

bool BringPlayerToFront(int kind)
{
    const Platform::WindowHandle window = FindPlayerWindow(kind);
    if (window.empty())
        return false;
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
    return Platform::PostWindowMessage(window, close);
}

}  // namespace DarIdadod::AppController
