#pragma once

// Lines for the person (or program) watching the headless companion: one line
// per event, written whole and flushed at once, since standard output is
// often a pipe to another program.

#include <string_view>

namespace DarIdadod::Shell {

void PrintConsoleLine(std::string_view line);

}  // namespace DarIdadod::Shell
