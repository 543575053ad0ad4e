/*
 * Turns a command line into a program path and arguments, then starts that program detached
 * through a double fork. Spawn forks a middle process that calls setsid, forks the program and
 * exits. The program's pid reaches the caller through one pipe and an exec errno through a second.
 * When a wait is asked for, the exit code comes through a third. The caller only reaps the middle
 * process. ResolveCommandLine picks the program path, either a run of unquoted words naming an
 * executable file or a PATH lookup, and SplitArguments applies the quoting rules to the rest.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to execve, so the program gets this process's environment unchanged.
extern char** environ;

namespace DarIdadod::Platform {

namespace {

// Only space and tab separate words; a newline or other whitespace stays inside an argument.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Needs a regular file that access grants execute permission on; an empty path fails before stat
// is tried.
bool IsExecutableFile(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
        && ::access(path.c_str(), X_OK) == 0;
}

// A bare program name is looked up in PATH, as the system looks in its
// search folders.
std::string FindInPath(const std::string& name)
{
    // Empty names and names with a slash are returned as given, and so is a name found nowhere;
    // execve then fails and Spawn returns nothing.
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string folder(folders.substr(0, colon));
        // For "a::b" the folders are "a", "" and "b", and the empty one stands for the current
        // folder at the next line.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return name;
}

// The arguments after the program name.
void SplitArguments(std::string_view text, std::vector<std::string>& arguments)
{
    // Example: a\\\"b "c d" gives a\"b (three backslashes before a quote: one backslash, then a
    // literal quote) and c d (the quotes group the blank).
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            return;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(text[i]))) {
            if (text[i] == '\\') {
                std::size_t backslashes = 0;
                while (i < n && text[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // With 2n backslashes the quote is left for the next pass, where it toggles
                // grouping; with 2n+1 it is consumed here as a literal.
                if (i < n && text[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (text[i] == '"') {
                // Inside quotes "" yields one quote and grouping goes on, so "a""b" gives a"b.
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += text[i++];
            }
        }
        // Pushed even when empty, so "" on its own gives one empty argument.
        arguments.push_back(std::move(argument));
    }
}

// The program name: quoted up to the next quote, else up to the first blank.
// `end` is where the arguments begin.
std::string ProgramToken(std::string_view text, std::size_t& end)
{
    // No escapes apply here; a missing closing quote takes the rest of the text, and `end` points
    // just past the closing quote even when no blank follows it.
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '"') {
        const std::size_t close = text.find('"', i + 1);
        end = close == std::string_view::npos ? text.size() : close + 1;
        return std::string(text.substr(i + 1, (close == std::string_view::npos ? text.size() : close) - i - 1));
    }
    std::size_t stop = i;
    while (stop < text.size() && !IsBlank(text[stop]))
        ++stop;
    end = stop;
    return std::string(text.substr(i, stop - i));
}

// `waitLimitMs` >= 0: the middle process stays until the program ends, at
// most that long, and hands its exit code over through `exitCode`.
std::optional<StartedProcess> Spawn(const std::vector<std::string>& argv, const std::string& outputFile = {},
                                    int waitLimitMs = -1, std::optional<int>* exitCode = nullptr)
{
    // An empty argv or empty program name starts nothing.
    if (argv.empty() || argv.front().empty())
        return std::nullopt;
    // Everything the children need is prepared here: after fork, in a
    // process with threads, only async-signal-safe calls are allowed.
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // -1 leaves the program with our standard output and error.
    int output = -1;  // -1: ours
    if (!outputFile.empty()) {
        output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
        // If the file cannot be opened, output goes to a copy of /dev/null instead of being shared
        // with us.
        if (output < 0 && devNull >= 0)
            output = ::fcntl(devNull, F_DUPFD_CLOEXEC, 0);
    }
    const auto closeOutput = [&output] {
        if (output >= 0)
            ::close(output);
        output = -1;
    };
    int pidPipe[2];
    int errorPipe[2];
    // Preset to -1 so closeStatus skips ends that were never opened.
    int statusPipe[2] = {-1, -1};
    if (waitLimitMs >= 0 && ::pipe2(statusPipe, O_CLOEXEC) != 0) {
        if (devNull >= 0)
            ::close(devNull);
        closeOutput();
        return std::nullopt;
    }
    const auto closeStatus = [&statusPipe] {
        for (int& end : statusPipe) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    };
    // Each failure path closes everything opened so far before returning.
    if (devNull < 0 || ::pipe2(pidPipe, O_CLOEXEC) != 0) {
        closeStatus();
        if (devNull >= 0)
            ::close(devNull);
        closeOutput();
        return std::nullopt;
    }
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        closeStatus();
        ::close(devNull);
        closeOutput();
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        return std::nullopt;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        // The middle process makes the program a child of the system's
        // reaper and leaves at once, so nothing of it waits for us.
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            // execve keeps the signal mask of the forking thread, so it is cleared for the
            // program.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::dup2(devNull, STDIN_FILENO);
            if (output >= 0) {
                ::dup2(output, STDOUT_FILENO);
                ::dup2(output, STDERR_FILENO);
            }
            ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
            ::execve(args[0], args.data(), environ);
            // On success exec closes the close-on-exec write end without writing, so the parent
            // reads end of file; on failure the errno goes through the pipe.
            const int error = errno;
            [[maybe_unused]] auto written = ::write(errorPipe[1], &error, sizeof error);
            ::_exit(127);
        }
        // Written even when fork failed (-1); the parent counts a pid that is not above zero as
        // not started.
        [[maybe_unused]] auto written = ::write(pidPipe[1], &program, sizeof program);
        if (program > 0 && waitLimitMs >= 0) {
            // Only async-signal-safe calls: a pidfd, poll and waitid.
            const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
            pollfd entry{pidfd, POLLIN, 0};
            int ready;
            // Retries poll on EINTR; without a pidfd the wait is skipped and no code is sent.
            while (pidfd >= 0 && (ready = ::poll(&entry, 1, waitLimitMs)) < 0 && errno == EINTR) {
            }
            siginfo_t info{};
            // waitid works here because the program is this process's child; only a normal exit
            // writes a code, so a timeout or a signal leaves exitCode empty.
            if (pidfd >= 0 && ready > 0 && ::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED) == 0
                && info.si_code == CLD_EXITED) {
                const int code = info.si_status;
                written = ::write(statusPipe[1], &code, sizeof code);
            }
        }
        ::_exit(program > 0 ? 0 : 1);
    }
    ::close(devNull);
    // The parent's copies of the write ends must be closed, or the reads below would never see end
    // of file.
    closeOutput();
    ::close(pidPipe[1]);
    ::close(errorPipe[1]);
    if (statusPipe[1] >= 0) {
        ::close(statusPipe[1]);
        statusPipe[1] = -1;
    }
    pid_t program = -1;
    bool started = false;
    if (middle > 0) {
        // When waiting, the middle process lives up to waitLimitMs, so this call blocks that long.
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        started = ::read(pidPipe[0], &program, sizeof program) == static_cast<long>(sizeof program) && program > 0;
        int code = 0;
        // After the middle process has exited, this read gets a code only if one was written, else
        // end of file.
        if (exitCode && statusPipe[0] >= 0 && ::read(statusPipe[0], &code, sizeof code) == static_cast<long>(sizeof code))
            *exitCode = code;
        int error = 0;
        // End of file without an error number: the exec succeeded.
        long got;
        // Blocks until the program has exec'd or written its errno and exited; a number read means
        // exec failed.
        while ((got = ::read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        started = started && got == 0;
    }
    ::close(pidPipe[0]);
    ::close(errorPipe[0]);
    closeStatus();
    if (!started)
        return std::nullopt;
    // The program is not our child; a pidfd still tells when it ends. When
    // it has ended already, there is nothing to wait for.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
    return StartedProcess(program, pidfd);
}

}  // namespace

bool StartedProcess::WaitForExit(int limitMs) const
{
    // With no pidfd the program counts as already ended.
    if (!pidfd_.IsValid())
        return true;
    pollfd entry{pidfd_.Get(), POLLIN, 0};
    int ready;
    // A negative limit waits without end; timeout or a poll error gives false.
    while ((ready = ::poll(&entry, 1, limitMs)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

namespace Process {

// Example: "a b" c gives {"a b", "c"}; an empty line gives one empty program name, so the result
// is never empty.
std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    std::size_t end = 0;
    std::vector<std::string> arguments{ProgramToken(commandLine, end)};
    SplitArguments(commandLine.substr(end), arguments);
    return arguments;
}

// Example: /opt/my app/run -x, with /opt/my not executable and /opt/my app/run executable, gives
// {"/opt/my app/run", "-x"}.
std::vector<std::string> ResolveCommandLine(std::string_view commandLine)
{
    std::size_t start = 0;
    while (start < commandLine.size() && IsBlank(commandLine[start]))
        ++start;
    if (start < commandLine.size() && commandLine[start] != '"') {
        // Longer and longer runs of words, as the system tries them.
        for (std::size_t end = start; end < commandLine.size();) {
            while (end < commandLine.size() && !IsBlank(commandLine[end]))
                ++end;
            const std::string candidate(commandLine.substr(start, end - start));
            // A run with blanks is used only when it is executable; an executable first word ends
            // the search in favour of the plain split.
            if (candidate.find(' ') != std::string::npos || candidate.find('\t') != std::string::npos) {
                if (IsExecutableFile(candidate)) {
                    std::vector<std::string> arguments{candidate};
                    SplitArguments(commandLine.substr(end), arguments);
                    return arguments;
                }
            } else if (IsExecutableFile(candidate)) {
                break;  // the first word is the program itself
            }
            while (end < commandLine.size() && IsBlank(commandLine[end]))
                ++end;
        }
    }
    // Reached for quoted programs and when no run matched: plain split, then PATH lookup for a
    // bare name.
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    arguments.front() = FindInPath(arguments.front());
    return arguments;
}

std::optional<StartedProcess> StartCommandLine(std::string_view commandLine, const std::string& outputFile)
{
    return Spawn(ResolveCommandLine(commandLine), outputFile);
}

std::optional<int> RunCommandLineAndWait(std::string_view commandLine, int limitMs, bool& started)
{
    std::optional<int> exitCode;
    // A negative limit becomes 0, so the middle process polls once without waiting.
    started = Spawn(ResolveCommandLine(commandLine), {}, limitMs < 0 ? 0 : limitMs, &exitCode).has_value();
    return exitCode;
}

// The target is one argument, passed without quoting; the opener is not waited for.
bool ShellOpen(const std::string& target)
{
    return Spawn({FindInPath("xdg-open"), target}).has_value();
}

}  // namespace Process

}  // namespace DarIdadod::Platform
