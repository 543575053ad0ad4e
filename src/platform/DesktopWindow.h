#pragma once

// A plain top-level window on the display, for programs such as the
// stand-in player that need to be seen, brought forward and typed into. It
// carries the process id (_NET_WM_PID) so that the desktop can tell whose it
// is, and reports the keys it receives as virtual-key codes. Without a
// display nothing is shown and nothing is reported. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace DarIdadod::Platform {

class DesktopWindow {
public:
    using KeyHandler = std::function<void(std::uint8_t vk, bool down)>;

    DesktopWindow(const std::string& title, const std::string& className, KeyHandler onKey,
                  std::function<void()> onCloseRequest);
    ~DesktopWindow();

    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    bool IsShown() const;
    void SetTitle(const std::string& title);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace DarIdadod::Platform
