#pragma once

// Starting programs the way the system does: from a Windows-style command
// line (the program, unquoted or quoted, then the arguments), split by the
// Windows quoting rules; and opening a file or address with the desktop's
// preferred application. Started programs are detached: they belong to no
// one in particular, survive the companion and never linger as zombies.

#include "platform/UniqueFd.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace DarIdadod::Platform {

// A started program: its process id, and a descriptor that becomes
// readable when it ends.
class StartedProcess {
public:
    StartedProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

    pid_t Pid() const { return pid_; }

    // Waits until the program ends, at most limitMs; true when it has ended.
    bool WaitForExit(int limitMs) const;

private:
    pid_t pid_;
    UniqueFd pidfd_;
};

namespace Process {

// The arguments of a command line by the rules of the C runtime of the
// system: the program name ends at the first blank, or is quoted without
// escapes; in the rest, blanks separate, quotes group, 2n backslashes before
// a quote give n and the quote groups, 2n+1 give n and a literal quote, ""
// inside quotes is a literal quote, and other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The program and its arguments as a start would run them. An unquoted
// program path that contains blanks is looked up like CreateProcessW does:
// the shortest run of leading words that names an executable file.
std::vector<std::string> ResolveCommandLine(std::string_view commandLine);

// Starts the command line (standard input from /dev/null, our environment
// and current folder). Standard output and error are appended to
// `outputFile` when one is named (created with mode 0600; /dev/null when it
// cannot be opened), else shared with us. Nothing when the program cannot be
// started.
std::optional<StartedProcess> StartCommandLine(std::string_view commandLine, const std::string& outputFile = {});

// Starts the command line as StartCommandLine does and waits until it ends,
// at most limitMs: its exit code, or nothing when it did not end in time (it
// then runs on, detached) or ended by a signal. `started` tells whether it
// could be started at all. Blocks its thread.
std::optional<int> RunCommandLineAndWait(std::string_view commandLine, int limitMs, bool& started);

// Opens the file or address with the desktop's preferred application
// (ShellExecute "open"); false when the opener cannot be started.
bool ShellOpen(const std::string& target);

}  // namespace Process

}  // namespace DarIdadod::Platform
