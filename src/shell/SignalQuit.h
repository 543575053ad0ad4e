#pragma once

// While it lives, SIGINT and SIGTERM end the event loop in the orderly way
// instead of killing the process: the signal handler only writes a byte to a
// socket that the main thread watches.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace DarIdadod::Shell {

class CSignalQuit {
public:
    // `quit` runs on the main thread when a signal came; by default the
    // event loop ends.
    explicit CSignalQuit(std::function<void()> quit = {});
    ~CSignalQuit();

    CSignalQuit(const CSignalQuit&) = delete;
    CSignalQuit& operator=(const CSignalQuit&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace DarIdadod::Shell
