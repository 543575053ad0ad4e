// daridadod2-player: either player, as a stand-in that simulates playback
// (for trying and testing the companion) or as a real player on mpv.
//
//   daridadod2-player [--kind video64|video32|video1|audio] [--backend standin|mpv]
//                     [--mpv-option=OPTION...] [/fullscreen] [/daridadod2...]
//                     [/opentab "name"] [playlist.asx|.pls]
//   daridadod2-player install --kind KIND [--backend standin|mpv] [--mpv-option=OPTION...]
//                     [--folder DIR] [--file-version "2, 3, 5, 5258"]
//     (writes the kind's installation key into the machine-wide hive)
//
// Started under an installed program name the kind follows from the name.

#include "LaunchArguments.h"
#include "MpvPlayer.h"
#include "PlayerInstaller.h"
#include "PlayerKindInfo.h"
#include "StandInPlayer.h"

#include "bridges/PlayerKind.h"
#include "platform/ExitStatus.h"
#include "platform/MainThread.h"
#include "platform/WindowChannel.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace DarIdadod::StandIn;
using DarIdadod::Platform::ExitCode;
using DarIdadod::Platform::ExitStatus;

// Written by the signal handler and read by the event loop; both ends stay -1 until Play opens the
// socket pair.
int signalPipe[2] = {-1, -1};

// Only writes one byte, a call allowed inside a signal handler; the notifier on the other end
// quits the event loop.
void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Returns the process exit code itself and prints the program and registry key InstallPlayer
// reports.
int Install(const std::string& kindName, const std::string& folder, const std::optional<std::string>& version,
            const std::string& backend, const std::vector<std::string>& mpvOptions)
{
    InstallRequest request{KindNamed(kindName), folder, version, backend, mpvOptions};
    // KindNamed gives null for an unknown name, which is a usage error.
    if (!request.kind) {
        std::fprintf(stderr, "daridadod2-player: unknown kind \"%s\" (one of %s)\n", kindName.c_str(),
                     KindNames().c_str());
        return ExitCode(ExitStatus::Usage);
    }
    std::string error;
    // On failure InstallPlayer leaves its reason in `error`, printed as is.
    const std::optional<Installation> done = InstallPlayer(request, error);
    if (!done) {
        std::fprintf(stderr, "daridadod2-player: %s\n", error.c_str());
        return ExitCode(ExitStatus::Failed);
    }
    Say("installed " + std::string(request.kind->name) + (backend == "mpv" ? " on mpv" : "") + " as " + done->program
        + " (file version " + done->fileVersion + ")");
    Say("registry: " + done->registryFile + " [" + done->registryKey + "] ProgramPath, ProgramFolder");
    return ExitCode(ExitStatus::Ok);
}

int Play(int argc, char** argv, const PlayerKindInfo& kind, const std::vector<std::string>& arguments,
         const std::string& backend, const std::vector<std::string>& mpvOptions)
{
    // The application is made first, because the notifier and the event loop below work through
    // it.
    QCoreApplication application(argc, argv);
    DarIdadod::Platform::MainThread::Attach();
    // SIGINT and SIGTERM end the player in order, so its window disappears with it.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return ExitCode(ExitStatus::Failed);
    // The handlers are installed only once the socket pair exists, so a signal always has an end
    // to write to.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Each byte the handler writes makes the read end readable, and the notifier then quits the
    // application; the player below is destroyed after exec returns.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);

    // As desktop players do, a second launch hands its playlist or tab to
    // the player of its kind that runs already, and ends.
    LaunchArguments launch = ParseLaunchArguments(arguments);
    // An empty handle means no window of this kind's class exists.
    const DarIdadod::Platform::WindowHandle running =
        DarIdadod::Platform::FindWindowByClass(DarIdadod::AppController::PlayerWindowClass(kind.kind));
    // Only a reply of exactly 1 counts as taken, as StandInPlayer gives for any WM_COPYDATA. No
    // reply or another value makes this launch start its own player.
    if (!running.empty()
        && DarIdadod::Platform::SendCopyData(running, {}, kHandOverTag, EncodeHandOver(launch)).value_or(0) == 1) {
        Say("handed over to the running player " + running);
        return ExitCode(ExitStatus::Ok);
    }

    // The mpv backend gets the same kind and launch arguments and reports its own start error
    // text.
    if (backend == "mpv") {
        DarIdadod::Mpv::MpvPlayer player(kind, std::move(launch), {"mpv", mpvOptions});
        std::string error;
        if (!player.Start(error)) {
            std::fprintf(stderr, "daridadod2-player: %s\n", error.c_str());
            return ExitCode(ExitStatus::Failed);
        }
        return application.exec();
    }
    StandInPlayer player(kind, std::move(launch));
    if (!player.Start()) {
        std::fprintf(stderr, "daridadod2-player: cannot register the player window\n");
        return ExitCode(ExitStatus::Failed);
    }
    return application.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"A stand-in video or audio player for the DarIdadod2 companion", "daridadod2-player"};
    // DARIDADOD2_VERSION is a string literal macro joined to the text at compile time.
    app.set_version_flag("--version", "daridadod2-player " DARIDADOD2_VERSION);
    // A parse failure prints the help text.
    app.failure_message(CLI::FailureMessage::help);
    std::string kindName;
    app.add_option("--kind", kindName, "the player to stand in for: " + KindNames());
    // The players' own launch arguments begin with "/" (or are a playlist
    // file), so any other option is a mistake.
    std::string backend = "standin";
    // Values other than standin and mpv are rejected at parse time.
    app.add_option("--backend", backend, "standin (simulated playback) or mpv (real playback)")
        ->check(CLI::IsMember({"standin", "mpv"}));
    std::vector<std::string> mpvOptions;
    // Each --mpv-option takes one value and may repeat, so mpv's own dashes go after the equals
    // sign.
    app.add_option("--mpv-option", mpvOptions, "an option for mpv, e.g. --mpv-option=--vo=null (repeatable)")
        ->allow_extra_args(false);
    std::vector<std::string> launchArguments;
    // Positional arguments are collected in order and later given to ParseLaunchArguments.
    app.add_option("arguments", launchArguments,
                   "what the companion passes: /fullscreen, /daridadod2..., /opentab \"name\", a playlist file");

    CLI::App* install = app.add_subcommand(
        "install", "install the stand-in player: a link under the kind's program name, and the kind's installation key "
                   "in the machine-wide registry hive (<first of $XDG_CONFIG_DIRS, default /etc/xdg>/QUARVEX/registry.ini)");
    std::string installKind;
    std::string folder;
    std::optional<std::string> version;
    std::string installBackend = "standin";
    std::vector<std::string> installMpvOptions;
    // The subcommand requires --kind; without --file-version, `version` stays empty and the choice
    // is left to InstallPlayer.
    install->add_option("--kind", installKind, "the player to install: " + KindNames())->required();
    install->add_option("--backend", installBackend, "standin (simulated playback) or mpv (real playback)")
        ->check(CLI::IsMember({"standin", "mpv"}));
    install->add_option("--mpv-option", installMpvOptions, "an option the installed player passes to mpv (repeatable)")
        ->allow_extra_args(false);
    install->add_option("--folder", folder, "where the program goes");
    install->add_option("--file-version", version,
                        "the file version to report (default: 2, 3, 5, 5258 for video64 and video32, 2, 3, 3, 0 for video1, 2, 2, 0, 0 for audio)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version also arrive here as exceptions; app.exit prints for them and
        // returns 0, which maps to Ok.
        return app.exit(error) == 0 ? ExitCode(ExitStatus::Ok) : ExitCode(ExitStatus::Usage);
    }
    // install runs instead of the player, with its own options.
    if (install->parsed())
        return Install(installKind, folder, version, installBackend, installMpvOptions);

    // Without --kind the program name picks the kind, falling back to video64; a --kind that names
    // no kind is a usage error with no fallback.
    const PlayerKindInfo* kind = kindName.empty() ? KindOfProgram(argv[0]) : KindNamed(kindName);
    if (!kind && kindName.empty())
        kind = KindNamed("video64");
    if (!kind) {
        std::fprintf(stderr, "daridadod2-player: unknown kind \"%s\" (one of %s)\n", kindName.c_str(),
                     KindNames().c_str());
        return ExitCode(ExitStatus::Usage);
    }
    // Play owns the event loop, and its result becomes the exit code.
    return Play(argc, argv, *kind, launchArguments, backend, mpvOptions);
}
