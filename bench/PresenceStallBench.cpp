// How long the main thread stalls while the presence poll watches a player
// that takes every message and never answers. A 10 ms main-thread timer runs
// beside the audio bridge; the longest gap between two of its firings is the
// longest time the event loop (and so every window) stood still.
//
//   presence_stall_bench [seconds (20)]

#include "bridges/AppControllerEventHandler.h"
#include "bridges/KivA2Controller.h"
#include "platform/MainThread.h"
#include "support/StuckPlayerWindow.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace DarIdadod;
using Clock = std::chrono::steady_clock;

// Counts the audio bridge's start and close notices for the final check; every other notice is
// ignored.
class CountingHandler final : public AppController::IAppControllerEventHandler {
public:
    void OnMonitorStarted(bool, AppController::IAppController*) override {}
    void SendToMobile(std::string_view, AppController::IAppController*) override {}
    void SendFileToMobile(std::string_view, std::string_view, std::string_view, int, std::string_view,
                          AppController::IAppController*) override {}
    void OnAppStarted(AppController::IAppController*) override { ++started; }
    void OnAppClosed(AppController::IAppController*) override { ++closed; }
    void OnPlayerFullscreen(AppController::IAppController*) override {}

    int started = 0;
    int closed = 0;
};

// A private runtime and configuration folder, so no real player is seen.
std::string MakePrivateHome()
{
    // The home is set in this process's own environment, not a child's, because the audio bridge
    // runs inside this program. It must happen before the application and the controller start.
    char pattern[] = "/tmp/daridadod2-stall-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    for (const char* folder : {"/.config", "/etc-xdg", "/run"})
        std::filesystem::create_directories(home + folder);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (home + "/etc-xdg").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    return home;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string home = MakePrivateHome();
    QCoreApplication application(argc, argv);
    Platform::MainThread::Attach();
    int result = 1;
    {
        // The inner block destroys the controller and the stuck window before the home they used
        // is removed at the end.
        Test::StuckPlayerWindow stuck("KivAudio1.x");
        if (!stuck.IsCreated()) {
            std::fprintf(stderr, "no stuck player window\n");
        } else {
            CountingHandler handler;
            AppController::CKivA2Controller audio(&handler);
            // From here the presence poll runs beside the event loop and sends to the stuck
            // window.
            audio.StartMonitor();

            Clock::duration longest{};
            Clock::time_point last = Clock::now();
            int firings = 0;
            QTimer beat;
            // Each firing records the gap since the previous one. If the loop was blocked for 300
            // ms, one gap is about 300 ms instead of 10.
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const Clock::time_point now = Clock::now();
                longest = std::max(longest, now - last);
                last = now;
                ++firings;
            });
            beat.start(10);
            // Ends application.exec() after the requested number of seconds.
            QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
            application.exec();
            audio.StopMonitor();

            const double longestMs = std::chrono::duration<double, std::milli>(longest).count();
            // A 10 ms timer should fire 100 times a second, so 20 s expects 2000 firings. Fewer
            // means the loop stalled.
            std::printf("player that never answers, %d s: longest main-thread stall %.0f ms; "
                        "10 ms timer fired %d times (%d expected); messages sent to the player %d\n",
                        seconds, longestMs, firings, seconds * 100, stuck.Messages());
            // The run counts as passed only when the stuck window was reported as started exactly
            // once.
            result = handler.started == 1 ? 0 : 1;
        }
    }
    std::filesystem::remove_all(home);
    return result;
}
