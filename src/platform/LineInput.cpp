/*
 * Buffers bytes read from a handle, splits them into lines, and waits on several handles at once
 * with poll. A caller waits with WaitReadableAny, calls Fill on a handle that is ready, then takes
 * lines from NextLine until it returns nothing.
 */
#include "platform/LineInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace DarIdadod::Platform {

bool LineInput::IsTerminal() const
{
    return ::isatty(handle_) == 1;
}

bool LineInput::Fill()
{
    if (ended_)
        return false;
    char chunk[4096];
    ssize_t received;
    do {
        received = ::read(handle_, chunk, sizeof chunk);
    } while (received < 0 && errno == EINTR);
    // A read error is treated like the end of input and is not reported separately.
    if (received <= 0) {
        ended_ = true;  // the end of the input, or a handle that cannot be read at all
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(received));
    return true;
}

std::optional<std::string> LineInput::NextLine()
{
    const std::size_t end = buffer_.find('\n');
    // Without a newline the partial line stays buffered until the input ends; it is then returned
    // once, and erase(0, npos) empties the buffer.
    if (end == std::string::npos && !(ended_ && !buffer_.empty()))
        return std::nullopt;
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end == std::string::npos ? end : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool WaitReadableAny(std::span<const int> handles, int limitMs, std::vector<bool>& ready)
{
    std::vector<pollfd> entries;
    entries.reserve(handles.size());
    for (const int handle : handles)
        entries.push_back(pollfd{handle, POLLIN, 0});  // poll skips negative handles
    int count;
    do {
        count = ::poll(entries.data(), entries.size(), limitMs < 0 ? -1 : limitMs);
    } while (count < 0 && errno == EINTR);
    ready.assign(handles.size(), false);
    if (count <= 0)
        return false;
    // Hang-up and error conditions set revents too, so they count as ready.
    for (std::size_t i = 0; i < entries.size(); ++i)
        ready[i] = entries[i].revents != 0;
    return true;
}

}  // namespace DarIdadod::Platform
