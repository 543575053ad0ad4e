#pragma once

// Exit codes of daridadod2-phone, so that scripts can tell outcomes apart:
// the statuses every program shares, then the simulator's own.

#include "platform/ExitStatus.h"

namespace DarIdadod::Phone {

using Platform::ExitStatus;

enum class PhoneExit : int {
    Ok = static_cast<int>(ExitStatus::Ok),
    Failed = static_cast<int>(ExitStatus::Failed),  // a local failure: a socket that cannot be opened, a file that cannot be written
    Usage = static_cast<int>(ExitStatus::Usage),    // a bad command line
    ConnectFailed = Platform::kFirstToolStatus,      // the PC could not be reached
    Refused = 4,         // the PC refused the login, or no authorisation code was left to try
    TimedOut = 5,        // no reply within the time limit
    ConnectionLost = 6,  // the PC closed or broke the connection before the login completed
    NoAnswer = 7,        // discovery: no PC answered
};

inline int ExitStatus(PhoneExit exit)
{
    return static_cast<int>(exit);
}

}  // namespace DarIdadod::Phone
