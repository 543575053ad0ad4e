#pragma once

// A window of this process that other processes reach through the
// window-message channel: a listening Unix stream socket in the windows
// folder, found by its class. Its procedure runs on the thread that created
// the window (the main thread, whose Qt event loop serves it); sent messages
// are answered with the procedure's result, posted ones run from the event
// loop later. Create, use and destroy it on that one thread.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace DarIdadod::Platform {

using WindowProcedure = std::function<std::int64_t(const WindowMessage&)>;

class MessageWindow {
public:
    // The class may not contain "/" or "@". On failure the window is not
    // created and nobody can reach it. `shownBy` names the process whose
    // window the desktop shows for it (its handle carries that process id,
    // so a caller brings that window forward); 0 is this process. A program
    // that drives another one, which draws the window, names that one.
    MessageWindow(std::string_view className, WindowProcedure procedure, std::uint32_t shownBy = 0);
    ~MessageWindow();

    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    bool IsCreated() const;
    // Empty when the window was not created.
    const WindowHandle& Handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace DarIdadod::Platform
