// The time from a phone's "mouse" frame to the pointer having moved on the X
// server: the real companion injects into an Xvfb display this program
// starts for itself (so nothing reaches a real desktop), in a private network
// namespace with a temporary home. Median and 99th percentile; a touchpad
// feels laggy above about 15 ms.
//
//   input_latency_bench [moves (3000)]

#include "BenchSupport.h"
#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/NetworkNamespace.h"
#include "support/TestPhone.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;




// Waits for the next pointer motion on the root window; false after 2 s.
bool AwaitMotion(::Display* display)
{
    for (;;) {
        while (::XPending(display) > 0) {
            XEvent event;
            ::XNextEvent(display, &event);
            if (event.type == MotionNotify)
                return true;
        }
        pollfd wait{::XConnectionNumber(display), POLLIN, 0};
        if (::poll(&wait, 1, 2000) <= 0)
            return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int moves = argc > 1 ? std::atoi(argv[1]) : 3000;
    if (const std::string failure = Test::EnterPrivateNetworkNamespace(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    Test::ChildProcess xvfb;
    if (!xvfb.Start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}))
        return 1;
    const auto number = xvfb.WaitForLine([](const std::string& line) { return !line.empty(); }, std::chrono::seconds(30));
    if (!number)
        return 1;
    const std::string display = ":" + *number;
    ::Display* x11 = ::XOpenDisplay(display.c_str());
    if (!x11)
        return 1;
    ::XSelectInput(x11, DefaultRootWindow(x11), PointerMotionMask);
    ::XWarpPointer(x11, None, DefaultRootWindow(x11), 0, 0, 0, 0, 640, 400);
    ::XSync(x11, True);

    // A child sees the first of duplicate entries: take the caller's display
    // and recorder out of the inherited environment altogether.
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DARIDADOD2_INPUT_LOG");
    ::setenv("DISPLAY", display.c_str(), 1);
    const std::string home = Bench::MakeHome();
    Test::ChildProcess companion;
    if (!companion.Start({Test::BinaryPath("daridadod2")},
                         {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CONFIG_DIRS=" + home + "/etc-xdg",
                          "XDG_RUNTIME_DIR=" + home + "/run"})) {
        return 1;
    }
    const auto ready = companion.WaitForLineStartingWith("DarIdadod2 ready: ", std::chrono::seconds(30));
    unsigned tcp = 0;
    unsigned udp = 0;
    if (!ready || std::sscanf(ready->c_str(), "DarIdadod2 ready: TCP port %u, discovery port %u", &tcp, &udp) != 2)
        return 1;

    Test::TestPhone phone;
    if (!Bench::PairPhone(companion, phone, static_cast<std::uint16_t>(tcp)))
        return 1;

    std::vector<double> micros;
    for (int i = 0; i < moves; ++i) {
        // Back and forth, so the pointer never stops at the screen's edge.
        const char* dx = i % 2 == 0 ? "3" : "-3";
        const auto start = Clock::now();
        phone.SendText(std::string("{\"cmd\":\"mouse\",\"param\":{\"action\":\"move\",\"dx\":\"") + dx + "\"}}\n");
        if (!AwaitMotion(x11)) {
            std::fprintf(stderr, "the pointer did not move after %d moves\n", i);
            return 1;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("mouse frame to pointer moved, %d moves: median %.1f us, p99 %.1f us\n", moves,
                Bench::Percentile(micros, 0.5), Bench::Percentile(micros, 0.99));

    companion.Signal(SIGTERM);
    companion.WaitExit(std::chrono::seconds(10));
    ::XCloseDisplay(x11);
    xvfb.Signal(SIGTERM);
    xvfb.WaitExit(std::chrono::seconds(10));
    std::system(("rm -rf '" + home + "'").c_str());
    return 0;
}
