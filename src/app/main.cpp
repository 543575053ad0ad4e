// The companion's entry point.

#include "platform/DisplayProbe.h"
#include "platform/ExitStatus.h"
#include "platform/InstancePipe.h"
#include "platform/InstanceRecord.h"
#include "platform/MainThread.h"
#include "platform/StandardStreams.h"
#include "shell/CommandLine.h"
#include "shell/DesktopCompanion.h"
#include "shell/HeadlessCompanion.h"
#include "shell/InstallerSwitches.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kProgram = "daridadod2";

}  // namespace

int main(int argc, char** argv)
{
    using namespace DarIdadod;
    Platform::OpenMissingStandardStreams();
    // Read before anything starts: --help and --version bind nothing.
    const Shell::CommandLine commandLine = Shell::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (commandLine.action == Shell::CommandLine::Action::Help) {
        std::fputs(Shell::CommandLineUsage(kProgram).c_str(), stdout);
        return Platform::ExitCode(Platform::ExitStatus::Ok);
    }
    if (commandLine.action == Shell::CommandLine::Action::Version) {
        std::printf("%s %s\n", kProgram, DARIDADOD2_VERSION);
        return Platform::ExitCode(Platform::ExitStatus::Ok);
    }
    if (!commandLine.unknownLine.empty())
        std::fprintf(stderr, "%s\n", Shell::UnknownArgumentLine(kProgram, commandLine.unknownLine).c_str());
    // The installer switches act and end here: no window, no hand-over.
    const bool acts = commandLine.action == Shell::CommandLine::Action::Register
                      || commandLine.action == Shell::CommandLine::Action::Unregister;
    if (acts)
        return Shell::RunInstallerSwitch(commandLine, false);

    // With a display the prompts are windows; without one, console lines.
    // A display that is named but does not answer would end the process
    // inside Qt, so the companion says so and runs without windows.
    std::string display;
    const Platform::DisplayState displayState = Platform::ProbeDisplay(display);
    if (displayState == Platform::DisplayState::Unreachable)
        std::fprintf(stderr, "%s: cannot open the display (%s); running without windows\n", kProgram, display.c_str());
    if (commandLine.action == Shell::CommandLine::Action::BuildInfo)
        return Shell::RunInstallerSwitch(commandLine, displayState == Platform::DisplayState::Reachable);
    // A second start shows the running companion's main window instead
    // (with or without a display: one companion per user session).
    Platform::InstancePipe instance(Platform::InstancePipePath());
    switch (Shell::ClaimOrHandOver(instance)) {
    case Shell::InstanceStart::First:
        break;
    case Shell::InstanceStart::HandedOver:
        return Platform::ExitCode(Platform::ExitStatus::Ok);
    case Shell::InstanceStart::Failed: {
        // On a desktop the message box needs the application.
        std::unique_ptr<QApplication> windows;
        if (displayState == Platform::DisplayState::Reachable) {
            windows = std::make_unique<QApplication>(argc, argv);
            Platform::MainThread::Attach();
        }
        Shell::ReportPipeFailure(instance);
        return Platform::ExitCode(Platform::ExitStatus::Failed);
    }
    }
    if (displayState == Platform::DisplayState::Reachable) {
        QApplication app(argc, argv);
        // The tray keeps the companion running with no window open.
        QApplication::setQuitOnLastWindowClosed(false);
        Platform::MainThread::Attach();
        Shell::CDesktopCompanion companion(commandLine.startHidden);
        return companion.Run(instance);
    }
    QCoreApplication app(argc, argv);
    Platform::MainThread::Attach();
    Shell::CHeadlessCompanion companion;
    return companion.Run(instance);
}
