/*
 * Runs a command line through the shell under timeout. Its input comes from a file in the home,
 * its standard output is read through popen, and its standard error goes to a second file.
 */
#include "support/ProgramRun.h"

#include <cstdio>
#include <sys/wait.h>

namespace DarIdadod::Test {

ProgramRun RunProgram(const TempHome& home, const std::string& commandLine, const std::string& input)
{
    WriteTextFile(home.File("program-input"), input);
    // A program that never ends fails the test (status 124) instead of hanging it.
    const std::string command = "timeout -k 5 60 " + commandLine + " <" + home.File("program-input") + " 2>" + home.File("program-err");
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, read);
    const int status = ::pclose(pipe);
    // A shell ended by a signal reports -1. Standard error is read only after pclose has waited
    // for the command to finish.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadTextFile(home.File("program-err"));
    return run;
}

}  // namespace DarIdadod::Test
