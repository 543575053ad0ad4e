/*
 * Reads standard input on the main thread whenever it becomes readable and hands each trimmed,
 * non-blank line to the handler. Partial lines wait in pending_ until their newline arrives. End
 * of input or a read error disables the notifier and leaves the program running.
 */
#include "shell/ConsoleCommands.h"

#include <QSocketNotifier>

#include <unistd.h>

namespace DarIdadod::Shell {

namespace {

std::string Trimmed(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r");
    // For "  quit\r", first is 2 and last is 5, so the result is "quit".
    return line.substr(first, last - first + 1);
}

}  // namespace

CConsoleCommands::CConsoleCommands(Handler handler)
    : handler_(std::move(handler)), notifier_(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read))
{
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadAvailable(); });
}

CConsoleCommands::~CConsoleCommands() = default;

void CConsoleCommands::ReadAvailable()
{
    char buffer[512];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        notifier_->setEnabled(false);  // input ended; keep running
        return;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
    for (auto newline = pending_.find('\n'); newline != std::string::npos; newline = pending_.find('\n')) {
        const std::string command = Trimmed(pending_.substr(0, newline));
        pending_.erase(0, newline + 1);
        if (!command.empty())
            handler_(command);
    }
    // Only an unterminated tail can remain here, so a line still without a newline after 4096
    // bytes is dropped.
    if (pending_.size() > 4096)
        pending_.clear();  // no command is this long
}

}  // namespace DarIdadod::Shell
