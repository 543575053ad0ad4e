#pragma once

// Exit statuses shared by the companion and its tools, so that scripts can
// tell outcomes apart the same way for every program (see docs/running.md).
// The phone simulator adds its own from kFirstToolStatus on.

namespace DarIdadod::Platform {

enum class ExitStatus : int {
    Ok = 0,
    Failed = 1,  // could not start or could not go on: a port, a file or a folder that cannot be used
    Usage = 2,   // a bad command line; the usage was printed
};

inline constexpr int kFirstToolStatus = 3;

inline int ExitCode(ExitStatus status)
{
    return static_cast<int>(status);
}

}  // namespace DarIdadod::Platform
