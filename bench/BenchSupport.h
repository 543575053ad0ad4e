#pragma once

// Pieces shared by the whole-process measurements.

#include "session/RemoteMessage.h"
#include "support/ChildProcess.h"
#include "support/TestPhone.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace DarIdadod::Bench {

// The value below which `fraction` of the values lie (0.5: the median).
double Percentile(std::vector<double> values, double fraction);

// A fresh temporary home with the folders the companion uses.
std::string MakeHome();

// The environment entries that make a child use `home` (from MakeHome) as
// its home and XDG folders, with no display.
std::vector<std::string> HomeEnvironment(const std::string& home);

// What a running process holds, from /proc; -1 where it could not be read.
struct ProcessFigures {
    long residentKiB = -1;
    int descriptors = -1;
    int threads = -1;
};
ProcessFigures ReadProcessFigures(pid_t pid);

// The next message from the PC, parsed; empty when none came within 10 s.
Controller::RemoteMessage ReadMessage(Test::TestPhone& phone);

// Connects `phone` to the companion's TCP port and logs it in with the code
// the companion prints; false when it was not admitted.
bool PairPhone(Test::ChildProcess& companion, Test::TestPhone& phone, std::uint16_t tcpPort);

}  // namespace DarIdadod::Bench
