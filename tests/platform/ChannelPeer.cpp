// A window in a process of its own, for the channel tests. Modes:
//   echo   every message but WM_CLOSE goes back to its sender's window the
//          same way it came (sent from inside the handler when it was sent,
//          else posted); a sent message is answered with wParam + data size.
//   stuck  a window that accepts connections and never reads or answers.
// It prints "ready <handle>" once its window exists, and ends on WM_CLOSE.

#include "platform/MessageWindow.h"
#include "platform/WindowChannel.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace DarIdadod::Platform;

namespace {

std::int64_t Echo(const WindowMessage& message)
{
    if (message.message == WM_CLOSE) {
        QCoreApplication::quit();
        return 0;
    }
    if (!message.from.empty()) {
        WindowMessage echo = message;
        echo.from.clear();
        if (message.sent)
            SendWindowMessage(message.from, echo);
        else
            PostWindowMessage(message.from, echo);
    }
    return message.wParam + static_cast<std::int64_t>(message.data.size());
}

int RunStuck(const std::string& className)
{
    const std::string handle = className + "@" + std::to_string(::getpid()) + ".1";
    const std::string path = WindowFolder() + "/" + handle;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0)
        return 1;
    std::printf("ready %s\n", handle.c_str());
    std::fflush(stdout);
    ::pause();  // until the test ends us
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string className = argv[1];
    const std::string mode = argv[2];
    if (mode == "stuck")
        return RunStuck(className);
    QCoreApplication application(argc, argv);
    MessageWindow window(className, Echo);
    if (!window.IsCreated())
        return 1;
    std::printf("ready %s\n", window.Handle().c_str());
    std::fflush(stdout);
    return application.exec();
}
