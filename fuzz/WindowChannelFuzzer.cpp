// The window-message channel as a window of the companion reads it: a real
// MessageWindow in a scratch runtime folder, and the input written to it
// over a fresh connection the way a player (or any local process) would.
// The window's own reader takes the record (its size field, its limit) and
// DecodeWindowMessage its fields; sent messages are answered, posted ones
// delivered from the posted-event queue. Every message the procedure gets
// must encode back to a record that decodes to the same message.
//
// Input: the bytes written on the connection.

#include "FuzzSupport.h"

#include "platform/ChannelWait.h"
#include "platform/MessageWindow.h"
#include "platform/WindowChannel.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

using namespace DarIdadod;
using namespace DarIdadod::Platform;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "window channel: %s\n", what);
    std::abort();
}

bool SameMessage(const WindowMessage& a, const WindowMessage& b)
{
    return a.message == b.message && a.sent == b.sent && a.wParam == b.wParam && a.lParam == b.lParam
        && a.from == b.from && a.dwData == b.dwData && a.data == b.data;
}

std::int64_t Procedure(const WindowMessage& message)
{
    if (!message.from.empty() && !IsPlainWindowHandle(message.from))
        Fail("a record with a path for a handle was delivered");
    WindowProcessId(message.from);
    const std::string record = EncodeWindowMessage(message);
    const auto decoded = DecodeWindowMessage(std::string_view(record).substr(4));
    if (!decoded || !SameMessage(*decoded, message))
        Fail("a delivered message does not survive its own record");
    return static_cast<std::int64_t>(message.data.size());
}

std::string windowPath;

UniqueSocket ConnectToWindow()
{
    UniqueSocket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, windowPath.c_str(), windowPath.size() + 1);
    if (!connection.IsValid()
        || ::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        Fail("cannot connect to the window");
    return connection;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::UseScratchHome();
    // Posted messages are queued for the event loop of the window's thread.
    Fuzz::KeepUntilExit(std::make_unique<QCoreApplication>(*argc, *argv));
    const auto& window = Fuzz::KeepUntilExit(std::make_unique<MessageWindow>("FuzzWindow", Procedure));
    if (!window.IsCreated())
        Fail("cannot create the window");
    windowPath = WindowFolder() + "/" + window.Handle();
    if (windowPath.size() >= sizeof(sockaddr_un{}.sun_path))
        Fail("the scratch folder's path is too long for a socket");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UniqueSocket connection = ConnectToWindow();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bytes.empty()) {
        const long sent = SendSome(connection.Get(), bytes.data(), bytes.size(), true);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        // A full buffer: the window reads while this thread waits.
        if (sent < 0 && LastSocketError() == SocketError::WouldBlock
            && ChannelWait::WaitServing(connection.Get(), POLLOUT, deadline) == ChannelWait::Result::Ready)
            continue;
        break;  // the window refused the record and closed
    }
    ::shutdown(connection.Get(), SHUT_WR);
    // The window answers a sent message, or closes the connection, once it
    // has read the record (or all there was of it).
    if (ChannelWait::WaitServing(connection.Get(), POLLIN, deadline) != ChannelWait::Result::Ready)
        Fail("the window never finished the connection");
    QCoreApplication::sendPostedEvents();
    return 0;
}
