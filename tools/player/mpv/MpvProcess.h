#pragma once

// mpv as a child of the player: started with one end of a socket pair as its
// only IPC connection (no socket file that anyone else could reach; mpv
// quits when the player's end closes), reaped when it ends, and made to end
// when the player goes.

#include "platform/UniqueFd.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace DarIdadod::Mpv {

class MpvProcess {
public:
    MpvProcess() = default;
    ~MpvProcess();

    MpvProcess(const MpvProcess&) = delete;
    MpvProcess& operator=(const MpvProcess&) = delete;

    // Starts `program` (looked up on PATH) with the options and the IPC
    // option naming mpv's end of the pair. The player's end of the pair
    // goes to `connection`. False when it could not be started; `error`
    // says why.
    bool Start(const std::string& program, const std::vector<std::string>& options, Platform::UniqueFd& connection,
               std::string& error);

    pid_t Pid() const { return pid_; }
    // Becomes readable when mpv ends; -1 when it is not running.
    int ExitFd() const { return exitFd_.Get(); }
    // Reaps mpv when it has ended; true when it has (or never ran).
    bool Reap();
    // Waits up to `limitMs` for mpv to end by itself, then kills it.
    void Stop(int limitMs);

private:
    pid_t pid_ = -1;
    Platform::UniqueFd exitFd_;
};

// True when a program of that name is found on PATH.
bool ProgramOnPath(const std::string& program);

}  // namespace DarIdadod::Mpv
