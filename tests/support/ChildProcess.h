#pragma once

// One of our programs started by a test: its standard input and output are
// pipes, its environment is the test's plus additions, and it is killed and
// reaped if the test ends without stopping it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace DarIdadod::Test {

// The folder with our built executables.
std::string BinaryPath(const std::string& name);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Standard error stays the test's own, so that failures show up in its log.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {});

    // The next line of standard output, without its line break; nothing when
    // none arrived within the limit or the output ended.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);

    // Reads lines until one satisfies `wanted`; returns it. Lines read on the
    // way are kept in Transcript().
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& wanted,
                                           std::chrono::milliseconds limit);
    std::optional<std::string> WaitForLineStartingWith(const std::string& prefix, std::chrono::milliseconds limit);

    bool WriteLine(const std::string& line);
    void CloseInput();

    bool Signal(int signal);
    // The exit status as from waitpid, or nothing when it did not end in time.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);

    const std::vector<std::string>& Transcript() const { return transcript_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::vector<std::string> transcript_;
};

}  // namespace DarIdadod::Test
