#pragma once

// One of our programs run to its end through the shell, as a script would:
// its exit status and what it wrote.

#include "support/TempHome.h"

#include <string>

namespace DarIdadod::Test {

struct ProgramRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs `commandLine` (already quoted for the shell) with `input` as its
// standard input; the files for input and errors go into `home`. One that
// runs longer than a minute is killed (status 124).
ProgramRun RunProgram(const TempHome& home, const std::string& commandLine, const std::string& input = "");

}  // namespace DarIdadod::Test
