/*
 * Helpers for mpv tests. They check that mpv and ffmpeg are on the path, make media by running
 * ffmpeg through the shell, and install the mpv player headless with an extra IPC socket.
 * MpvObserver opens the test's own connection to that socket. Connect must succeed before Control,
 * Value or WaitFor are used, since they dereference control_.
 */
#include "support/MpvTestSupport.h"

#include "MpvProcess.h"
#include "support/ChildProcess.h"
#include "support/ProgramRun.h"
#include "support/Waiting.h"

#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace DarIdadod::Test {

std::string MissingMpvTools()
{
    for (const char* program : {"mpv", "ffmpeg"}) {
        if (!Mpv::ProgramOnPath(program))
            return std::string(program) + " is not installed (scripts/setup.sh installs it)";
    }
    return {};
}

bool MakeMedia(const TempHome& home, const std::string& arguments, const std::string& output)
{
    // -nostdin keeps ffmpeg off the run's input file, -y overwrites an existing output, and -v
    // error limits its messages to errors. The output path is wrapped in single quotes for the
    // shell.
    const ProgramRun run = RunProgram(home, "ffmpeg -nostdin -v error -y " + arguments + " '" + output + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 && std::filesystem::exists(output);
}

bool InstallMpvPlayer(const TempHome& home, const std::string& kind, const std::string& observerSocket)
{
    ChildProcess installer;
    if (!installer.Start({BinaryPath("daridadod2-player"), "install", "--kind", kind, "--backend", "mpv",
                          "--mpv-option=--vo=null", "--mpv-option=--ao=null",
                          "--mpv-option=--input-ipc-server=" + observerSocket},
                         home.Environment()))
        return false;
    const auto status = installer.WaitExit(kEventLimit);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

bool MpvObserver::Connect(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Each attempt opens a fresh socket and moves it into ipc_ only when connect succeeds.
    // Attempts repeat until the socket file takes connections or 30 seconds pass.
    const bool connected = WaitUntil(
        [&] {
            Platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return false;
            ipc_ = std::make_unique<Mpv::MpvIpcClient>(std::move(fd));
            return true;
        },
        std::chrono::seconds(30));
    if (connected)
        control_ = std::make_unique<Mpv::MpvControl>(*ipc_);
    return connected;
}

Json::Value MpvObserver::Value(const std::string& property)
{
    const Mpv::MpvReply reply = control_->Call({"get_property", property});
    // A reply that is not Ok becomes a null Json::Value, so WaitFor's accept sees null until mpv
    // reports the property.
    return reply.Ok() ? reply.data : Json::Value();
}

bool MpvObserver::WaitFor(const std::string& property, const std::function<bool(const Json::Value&)>& accept)
{
    return WaitUntil([&] { return accept(Value(property)); }, std::chrono::seconds(30));
}

}  // namespace DarIdadod::Test
