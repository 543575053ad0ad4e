/*
 * Runs one built program for a test with its standard input and output on pipes, then writes lines
 * to it, reads its output line by line with deadlines, signals it and collects its exit status.
 * Output bytes past the last newline stay buffered across reads, and each returned line also goes
 * to the transcript. WaitExit clears the pid once the child is reaped, so the destructor kills
 * only a child not yet reaped.
 */
#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace DarIdadod::Test {

std::string BinaryPath(const std::string& name)
{
    return std::string(DARIDADOD2_BIN_DIR) + "/" + name;
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, output_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment)
{
    // Both pipes are close-on-exec. In the child, dup2 makes standard input and output as copies
    // without that flag, so only those survive the exec and the child holds no other pipe end.
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    // The extra entries replace inherited ones of the same name: a child that
    // is told DISPLAY= must not find the test's own DISPLAY first.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // For example, an extra 'DISPLAY=' drops an inherited 'DISPLAY=:0', and the extra entries are
    // appended after the kept ones.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string inherited(*entry);
        const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                          [&](const std::string& extra) { return nameOf(extra) == nameOf(inherited); });
        if (!replaced)
            environment.push_back(inherited);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Copied so that data() gives the writable char* that execve takes. envp and argp point into
    // these strings, which live until Start returns.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    // The child dies with the test: a test ended by a sanitizer skips every
    // destructor, and a child left running would hold the test's output open
    // and keep the test runner waiting for it.
    // A program that cannot be started is reported here, as the errno of
    // the failed exec written to a pipe that a successful exec closes.
    int execFailure[2];
    if (::pipe2(execFailure, O_CLOEXEC) != 0)
        execFailure[0] = execFailure[1] = -1;
    // Taken before fork so the child can tell whether its parent died before the death signal was
    // set up, in which case that signal would never come.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::execve(argp[0], argp.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const auto written = ::write(execFailure[1], &error, sizeof error);
        ::_exit(127);
    }
    bool spawned = pid_ > 0;
    if (execFailure[1] >= 0)
        ::close(execFailure[1]);
    if (spawned && execFailure[0] >= 0) {
        int error = 0;
        ssize_t got;
        // Blocks until either a successful exec closes the write end, giving 0 bytes, or the child
        // writes its errno; interrupted reads are retried.
        while ((got = ::read(execFailure[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        // A whole errno means the exec failed, so the child is reaped here and Start reports
        // failure.
        if (got == static_cast<ssize_t>(sizeof error)) {
            ::waitpid(pid_, nullptr, 0);
            spawned = false;
        }
    }
    if (execFailure[0] >= 0)
        ::close(execFailure[0]);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (!spawned)
        pid_ = -1;
    return spawned;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // A complete line already buffered is returned before any waiting, so several lines from
        // one read come out one call at a time. A partial line at the end of output is never
        // returned.
        if (const auto newline = buffered_.find('\n'); newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            transcript_.push_back(line);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0)
            return std::nullopt;
        pollfd entry{output_, POLLIN, 0};
        // A timeout or an interrupted poll loops back, where the deadline check ends the wait.
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[1024];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> ChildProcess::WaitForLine(const std::function<bool(const std::string&)>& wanted,
                                                     std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // Lines that do not match are dropped, though ReadLine has already put them in the
        // transcript.
        std::optional<std::string> line = ReadLine(left);
        if (!line)
            return std::nullopt;
        if (wanted(*line))
            return line;
    }
}

std::optional<std::string> ChildProcess::WaitForLineStartingWith(const std::string& prefix,
                                                                 std::chrono::milliseconds limit)
{
    return WaitForLine([&](const std::string& line) { return line.starts_with(prefix); }, limit);
}

bool ChildProcess::WriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    // This is a single write, so a short write counts as failure.
    return input_ >= 0 && ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::CloseInput()
{
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

bool ChildProcess::Signal(int signal)
{
    return pid_ > 0 && ::kill(pid_, signal) == 0;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        // Polled without blocking every 5 ms until the deadline. The raw status is returned for
        // the caller to decode.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

}  // namespace DarIdadod::Test
