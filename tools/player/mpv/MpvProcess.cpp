/*
 * Starts mpv as a child through posix_spawnp, handing it one end of a Unix socket pair at
 * descriptor 3 and returning the other end to the caller, then tracks the child by its pid and by
 * a pidfd that becomes readable when it exits. Reap and Stop do nothing until Start has succeeded,
 * since both treat a pid of zero or below as nothing to do. Stop waits on the pidfd, reaps, and
 * kills only a child that is still running; the destructor calls it with no wait at all.
 * ProgramOnPath checks that a program can be run, without starting it.
 */
#include "MpvProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DarIdadod::Mpv {

namespace {

// mpv's end of the pair, at a fixed number in the child.
constexpr int kChildIpcFd = 3;

int OpenPidFd(pid_t pid)
{
    // Returns -1 when the call fails, and exitFd_ then holds that value; Stop polls only while
    // exitFd_ is valid.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

MpvProcess::~MpvProcess()
{
    // A zero limit polls without waiting, so an mpv still running at destruction is killed and
    // waited for.
    Stop(0);
}

bool MpvProcess::Start(const std::string& program, const std::vector<std::string>& options,
                       Platform::UniqueFd& connection, std::string& error)
{
    int pair[2];
    // SOCK_CLOEXEC keeps both original descriptors out of the child; only the dup2 copy at
    // kChildIpcFd survives exec, because dup2 clears close-on-exec on the new number.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::string("cannot make the IPC connection: ") + std::strerror(errno);
        return false;
    }
    Platform::UniqueFd ours(pair[0]);
    Platform::UniqueFd theirs(pair[1]);
    // dup2 onto the same number would keep close-on-exec set.
    if (theirs.Get() == kChildIpcFd)
        theirs.Reset(::fcntl(theirs.Get(), F_DUPFD_CLOEXEC, kChildIpcFd + 1));

    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--input-ipc-client=fd://" + std::to_string(kChildIpcFd));
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, which must stay alive and unchanged until
    // posix_spawnp returns.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child gets mpv's end at a fixed number without close-on-exec, and
    // no standard input: mpv must not read the terminal of whoever started us.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.Get(), kChildIpcFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so the message uses `failed`.
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = "cannot start " + program + ": " + std::strerror(failed);
        return false;
    }
    pid_ = pid;
    exitFd_.Reset(OpenPidFd(pid));
    // `theirs` closes in the parent on return, leaving mpv's end open only in the child, so
    // closing `connection` later is seen by mpv as the other side going away.
    connection = std::move(ours);
    return true;
}

bool MpvProcess::Reap()
{
    if (pid_ <= 0)
        return true;
    int status = 0;
    // WNOHANG gives 0 while the child still runs; any other result, an error included, counts as
    // reaped.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0)
        return false;
    pid_ = -1;
    exitFd_.Reset();
    return true;
}

void MpvProcess::Stop(int limitMs)
{
    if (pid_ <= 0)
        return;
    if (exitFd_.IsValid()) {
        pollfd entry{exitFd_.Get(), POLLIN, 0};
        // Returns when mpv exits, when the limit passes, or on a failure other than EINTR; an
        // interrupted poll starts again with the full limit.
        while (::poll(&entry, 1, limitMs) < 0 && errno == EINTR) {
        }
    }
    // Still running after the wait: SIGKILL followed by a blocking waitpid, so no zombie is left
    // behind.
    if (!Reap()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        exitFd_.Reset();
    }
}

bool ProgramOnPath(const std::string& program)
{
    // A name that contains a slash is checked as given and never searched for.
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // `<=` lets the last segment be read; for "/usr/bin:/bin" the first pass takes "/usr/bin" and
    // sets start to 9, the second finds no colon, takes "/bin" and sets start to 14, which ends
    // the loop. Empty segments are skipped.
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace DarIdadod::Mpv
