#pragma once

// Exit codes of daridadod2-phone, so that scripts can tell outcomes apart.

namespace DarIdadod::Phone {

enum class PhoneExit : int {
    Ok = 0,
    Failed = 1,          // a local failure: a socket that cannot be opened, a file that cannot be written
    Usage = 2,           // a bad command line
    ConnectFailed = 3,   // the PC could not be reached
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
