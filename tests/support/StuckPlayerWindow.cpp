/*
 * Listens on a Unix stream socket named after a made-up window handle in the window folder. Its
 * thread accepts every connection and reads from it but never writes back. It counts the
 * connections accepted and those that sent any bytes. The destructor unlinks the socket path,
 * wakes the thread through an eventfd and joins it. When setup fails, no thread runs and the
 * destructor does nothing.
 */
#include "support/StuckPlayerWindow.h"

#include "platform/WindowChannel.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace DarIdadod::Test {

namespace {

// This counter is shared by all windows in the process, so each handle gets a distinct number.
std::atomic<int> nextWindowNumber{900};

}  // namespace

StuckPlayerWindow::StuckPlayerWindow(const std::string& windowClass)
{
    handle_ = windowClass + "@" + std::to_string(::getpid()) + "." + std::to_string(nextWindowNumber++);
    path_ = Platform::WindowFolder() + "/" + handle_;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating null copied below, so a path that fills it leaves
    // the window uncreated.
    if (path_.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    Platform::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    stop_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!listener.IsValid() || !stop_.IsValid()
        || ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return;
    // The path exists once bind succeeds, so a failed listen removes it again.
    if (::listen(listener.Get(), 64) != 0) {
        ::unlink(path_.c_str());
        return;
    }
    // The listener is stored only once it is ready, so listener_ is valid exactly when the thread
    // runs; IsCreated and the destructor rely on that.
    listener_ = std::move(listener);
    server_ = std::thread([this] { Serve(); });
}

StuckPlayerWindow::~StuckPlayerWindow()
{
    if (!listener_.IsValid())
        return;
    // Gone from the folder first, as a closing player does.
    ::unlink(path_.c_str());
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stop_.Get(), &one, sizeof one);
    server_.join();
}

void StuckPlayerWindow::Serve()
{
    struct Connection {
        Platform::UniqueFd socket;
        bool brought = false;  // some bytes came: a message, not a lookup
    };
    // Open connections are kept, never answered, until their sender gives up.
    std::vector<Connection> connections;
    for (;;) {
        // Entry 0 is the stop eventfd and entry 1 the listener; each entry i from 2 on is
        // connections[i - 2].
        std::vector<pollfd> entries{{stop_.Get(), POLLIN, 0}, {listener_.Get(), POLLIN, 0}};
        for (const Connection& connection : connections)
            entries.push_back({connection.socket.Get(), POLLIN, 0});
        if (::poll(entries.data(), entries.size(), -1) < 0)
            continue;
        if (entries[0].revents != 0)
            return;
        // Walking from the end keeps the indices of connections not yet visited valid when one is
        // erased. Accepting comes afterwards, so new connections are appended only once this
        // mapping is no longer needed.
        for (std::size_t i = entries.size(); i-- > 2;) {
            if (entries[i].revents == 0)
                continue;
            Connection& connection = connections[i - 2];
            char buffer[4096];
            const long received = ::recv(connection.socket.Get(), buffer, sizeof buffer, 0);
            // Only the first bytes on a connection count it as a message; later bytes are read and
            // discarded.
            if (received > 0 && !connection.brought) {
                connection.brought = true;
                ++messages_;
            }
            // Zero means the sender closed. Any other error except EAGAIN and EINTR also drops the
            // connection.
            if (received == 0 || (received < 0 && errno != EAGAIN && errno != EINTR))
                connections.erase(connections.begin() + static_cast<long>(i - 2));
        }
        if (entries[1].revents != 0) {
            Platform::UniqueFd accepted(::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (accepted.IsValid()) {
                ++accepted_;
                connections.push_back({std::move(accepted)});
            }
        }
    }
}

}  // namespace DarIdadod::Test
