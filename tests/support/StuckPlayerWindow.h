#pragma once

// A player's main window in this process that takes every connection and
// reads what it is sent, but never answers: the player that hangs inside its
// handler. Its own thread serves it; the destructor stops that thread and
// removes the window.

#include "platform/UniqueFd.h"
#include "platform/WindowMessage.h"

#include <atomic>
#include <string>
#include <thread>

namespace DarIdadod::Test {

class StuckPlayerWindow {
public:
    explicit StuckPlayerWindow(const std::string& windowClass);
    ~StuckPlayerWindow();

    StuckPlayerWindow(const StuckPlayerWindow&) = delete;
    StuckPlayerWindow& operator=(const StuckPlayerWindow&) = delete;

    bool IsCreated() const { return listener_.IsValid(); }
    const Platform::WindowHandle& Handle() const { return handle_; }

    // Connections taken so far (lookups and messages alike).
    int Accepted() const { return accepted_; }
    // Connections that brought bytes: messages, never answered.
    int Messages() const { return messages_; }

private:
    void Serve();

    Platform::WindowHandle handle_;
    std::string path_;
    Platform::UniqueFd listener_;
    Platform::UniqueFd stop_;  // eventfd that ends Serve
    std::atomic<int> accepted_{0};
    std::atomic<int> messages_{0};
    std::thread server_;
};

}  // namespace DarIdadod::Test
