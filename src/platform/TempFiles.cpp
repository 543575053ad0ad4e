#include "platform/TempFiles.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

namespace DarIdadod::Platform {

std::string TempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string CreateUniqueTempFile(std::string_view prefix)
{
    const std::string folder = TempFolder();
    // Like the system, start from a number that changes with time and try
    // the following ones until a name is free.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const unsigned start = static_cast<unsigned>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    for (unsigned step = 0; step < 0x10000; ++step) {
        const unsigned number = (start + step) & 0xFFFF;
        if (number == 0)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "%04X.tmp", number);
        const std::string path = folder + "/" + std::string(prefix) + name;
        UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.IsValid())
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace DarIdadod::Platform
