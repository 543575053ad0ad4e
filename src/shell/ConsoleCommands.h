#pragma once

// Commands typed on standard input of the headless companion, one per line:
// "cancel", "execute" and "quit". Read on the main thread as lines arrive;
// the end of input (for example /dev/null) is not a command.

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace DarIdadod::Shell {

class CConsoleCommands {
public:
    using Handler = std::function<void(const std::string& command)>;

    // Create on the main thread.
    explicit CConsoleCommands(Handler handler);
    ~CConsoleCommands();

    CConsoleCommands(const CConsoleCommands&) = delete;
    CConsoleCommands& operator=(const CConsoleCommands&) = delete;

private:
    void ReadAvailable();

    Handler handler_;
    std::string pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace DarIdadod::Shell
