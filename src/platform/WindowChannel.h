#pragma once

// Reaching the windows of other processes (and of this one) through the
// window-message channel: find a window by class, send a message and wait
// for its answer, or post it. Safe to call from any thread. A thread that
// owns windows keeps serving them while it waits here.

#include "platform/WindowMessage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// A sent message is given up after this long: a window that accepts and never
// answers must not hang the sender (the main thread's presence poll).
inline constexpr int kSendLimitMs = 5000;

// <runtime>/windows, created on first use; empty when it cannot be made.
std::string WindowFolder();

// The first window of the class, in name order, that accepts a connection;
// entries that refuse are stale and removed. Empty when there is none.
WindowHandle FindWindowByClass(std::string_view className);

// True while the window accepts connections.
bool IsWindow(const WindowHandle& window);

// The process that owns the window (from its handle); 0 when unknown.
std::uint32_t WindowProcessId(const WindowHandle& window);

// Delivers the message as sent (message.sent is ignored) and returns the
// window's answer; nothing when the window is gone, the record could not be
// written or no answer came within the limit.
std::optional<std::int64_t> SendWindowMessage(const WindowHandle& window, WindowMessage message,
                                              int limitMs = kSendLimitMs);

// Delivers the message as posted: no answer is awaited. False when the window
// is gone or the record could not be written within the limit.
bool PostWindowMessage(const WindowHandle& window, WindowMessage message, int limitMs = kSendLimitMs);

// WM_COPYDATA from `from` with dwData and the bytes, sent.
std::optional<std::int64_t> SendCopyData(const WindowHandle& window, const WindowHandle& from, std::uint64_t dwData,
                                         std::string bytes, int limitMs = kSendLimitMs);

}  // namespace DarIdadod::Platform
