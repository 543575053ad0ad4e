#include "platform/TempFiles.h"

#include "platform/Files.h"
#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>

namespace DarIdadod::Platform {

namespace {

// O_EXCL never follows a link at the name; O_NOFOLLOW says so once more.
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

UniqueFd CreateUniqueFile(const std::string& folder, std::string_view prefix, std::string& path)
{
    path.clear();
    if (folder.empty())
        return {};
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
        const std::string candidate = folder + "/" + std::string(prefix) + name;
        UniqueFd file(::open(candidate.c_str(), kNewFileFlags, 0600));
        if (file.IsValid()) {
            path = candidate;
            return file;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::string PrivateFilesFolder()
{
    const std::string runtime = RuntimeFolder();
    if (runtime.empty())
        return {};
    const std::string folder = runtime + "/files";
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

bool WriteNewFile(const std::string& path, std::string_view bytes)
{
    const UniqueFd file(::open(path.c_str(), kNewFileFlags, 0600));
    return file.IsValid() && WriteAll(file.Get(), bytes);
}

}  // namespace DarIdadod::Platform
