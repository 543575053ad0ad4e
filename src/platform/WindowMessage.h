#pragma once

// One message of the window-message channel, the way one top-level window
// talks to a window of another process: by window class, with WM_COPYDATA
// for documents and posted WM_CLOSE and WM_COMMAND. On the wire a message is
// one record on its own Unix stream connection (docs/players.md).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// A window's handle is its file name in the windows folder:
// "<class>@<pid>.<n>". Empty means no window.
using WindowHandle = std::string;

inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;

// A record longer than this is refused by the receiver: it protects a
// window from a peer that announces gigabytes.
inline constexpr std::size_t kMaxWindowRecordBytes = 64u * 1024 * 1024;

struct WindowMessage {
    std::uint32_t message = 0;
    bool sent = false;  // sent messages are answered with a result; posted ones are not
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    WindowHandle from;  // the sending window (WM_COPYDATA's wParam); may be empty
    std::uint64_t dwData = 0;
    std::string data;  // WM_COPYDATA's bytes
};

// The whole record, with its leading size.
std::string EncodeWindowMessage(const WindowMessage& message);

// The record after its size field; nothing when the fields do not fill it
// exactly or a handle is not a plain file name.
std::optional<WindowMessage> DecodeWindowMessage(std::string_view body);

// A handle names a file directly inside the windows folder: no "/", not "."
// or "..", no NUL, at most 200 bytes. Handles read from peers are checked
// with this before they are used as a path.
bool IsPlainWindowHandle(std::string_view handle);

}  // namespace DarIdadod::Platform
