#include "platform/Power.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace DarIdadod::Platform::Power {

bool AppendToPowerLog(Action action, const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // One write per line: lines from several processes never interleave.
    const std::string line = std::string(ActionName(action)) + "\n";
    const bool written = ::write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(file) == 0 && written;
}

}  // namespace DarIdadod::Platform::Power
