#pragma once

// While it lives, SIGINT and SIGTERM end the event loop in the orderly way
// instead of killing the process: the signal handler only writes a byte to a
// socket that the main thread watches.

#include <memory>

class QSocketNotifier;

namespace DarIdadod::Shell {

class CSignalQuit {
public:
    CSignalQuit();
    ~CSignalQuit();

    CSignalQuit(const CSignalQuit&) = delete;
    CSignalQuit& operator=(const CSignalQuit&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace DarIdadod::Shell
