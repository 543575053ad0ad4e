#pragma once

// One companion per user session. The first start claims the instance
// socket; a later start (any switch that starts normally, "/tray" too)
// asks the running companion to show its main window and ends at once. The
// running companion also keeps an invisible owner window of class
// "DarIdadod2", by which other programs find it; WM_USER+153 posted there
// shows the main window as well.

#include <cstdint>
#include <string>

namespace DarIdadod::Platform {
class InstancePipe;
}

namespace DarIdadod::Shell {

inline constexpr const char* kOwnerWindowClass = "DarIdadod2";
// Posted to the owner window: show the main window.
inline constexpr std::uint32_t kShowMainWindowMessage = 0x0400 + 153;
// The message when the instance socket cannot be made.
inline constexpr const char* kPipeFailedText = "파이프 생성 실패!";

enum class InstanceStart {
    First,       // this start holds the socket and runs
    HandedOver,  // another companion runs and was asked to show itself
    Failed,      // no socket could be made: the start ends
};

// Claims the socket, or hands over to the companion that holds it. A
// request that cannot be delivered (that companion stays too busy) is given
// up: this start ends all the same.
InstanceStart ClaimOrHandOver(Platform::InstancePipe& pipe);

// The console line when the socket cannot be made: the message and why.
std::string PipeFailureLine(const Platform::InstancePipe& pipe);

// Says so: the console line, and with windows the message box.
void ReportPipeFailure(const Platform::InstancePipe& pipe);

}  // namespace DarIdadod::Shell
