#include "shell/ConsoleOutput.h"

#include <cstdio>
#include <mutex>

namespace DarIdadod::Shell {

void PrintConsoleLine(std::string_view line)
{
    static std::mutex outputLock;  // keeps lines of different threads whole
    std::lock_guard lock(outputLock);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace DarIdadod::Shell
