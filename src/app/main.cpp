// The companion's entry point. Until pairing exists, it runs the LAN host
// alone: phones can connect, and each connection is closed after the login
// attempt because no phone can be authorised yet.

#include "platform/MainThread.h"
#include "session/DarIdadodHostHandler.h"
#include "session/Frame.h"
#include "session/LocalHost.h"
#include "session/RemoteMessage.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace DarIdadod::Controller;

// Answers every connection like a PC that is not ready to pair.
class LanHostOnlyHandler final : public CDarIdadodHostHandler {
public:
    bool IsIdle() override { return true; }
    bool TryBeginLogin(CDarIdadodHost*) override { return true; }
    void AbandonLogin(CDarIdadodHost*) override {}
    bool OnConnect(SOCKET socket, bool& disconnected, bool&, CDarIdadodHost*) override
    {
        RemoteMessage reply;
        reply.SetCommand("login");
        reply.SetResultCode(kLoginUserCancel);
        reply.SetField("resultmsg", LoginResultMessage(kLoginUserCancel));
        reply.SetField("protocolver", "1.6");
        SendFrame(socket, kFrameTypeJson, reply.Serialize());
        disconnected = false;
        return false;
    }
    void OnBusy(SOCKET, bool&, bool&, CDarIdadodHost*) override {}
    void OnSessionStarted(CDarIdadodHost*) override {}
    void OnSessionEnded(CDarIdadodHost*) override {}
    void OnMessage(std::uint8_t, const std::string&, CDarIdadodHost*) override {}
    void OnHostUp(CDarIdadodHost*) override {}
    void OnHostDown(CDarIdadodHost*) override {}
};

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DarIdadod::Platform::MainThread::Attach();

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    LanHostOnlyHandler handler;
    CLocalHost host(&handler);
    if (const int error = host.Start(16000); error != 0) {
        std::fprintf(stderr, "DarIdadod2: cannot start the LAN host (error %d)\n", error);
        return 1;
    }
    std::printf("DarIdadod2 LAN host listening on TCP port %u (pairing is not available yet)\n", host.Port());
    std::fflush(stdout);
    const int result = app.exec();
    host.Stop();
    return result;
}
