/*
 * Turns SIGINT and SIGTERM into a quit on the Qt event loop through a socket pair. The handler
 * writes one byte, and a notifier on the other end reads it and calls quit on the loop's thread.
 * The sockets sit in one file-scope array, so only one instance can work at a time.
 */
#include "shell/SignalQuit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Shell {

namespace {

int signalSockets[2] = {-1, -1};

void OnQuitSignal(int)
{
    const char byte = 1;
    // The handler only writes, which is safe inside a signal handler; quitting waits for the event
    // loop.
    [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
}

void Install(void (*handler)(int))
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal restart instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

CSignalQuit::CSignalQuit(std::function<void()> quit)
{
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    // On failure no handler is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [quit = std::move(quit)] {
        char byte;
        // Reads the byte so the notifier stops firing for it.
        [[maybe_unused]] const auto read = ::read(signalSockets[0], &byte, 1);
        quit();
    });
    Install(OnQuitSignal);
}

CSignalQuit::~CSignalQuit()
{
    // The default action comes back first, so a late signal never writes to a closed socket.
    Install(SIG_DFL);
    // The notifier goes before its socket is closed.
    notifier_.reset();
    for (int& socket : signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}

}  // namespace DarIdadod::Shell
