/*
 * Chooses the per-user socket folder and makes sure it is a directory of this user with mode 0700;
 * RuntimeFolder joins the path choice with that check.
 */
#include "platform/RuntimeFolder.h"

#include "platform/Files.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Platform {

bool EnsurePrivateFolder(const std::string& path)
{
    if (path.empty() || !MakeFolders(path))
        return false;
    struct stat info{};
    // lstat: a symbolic link planted in /tmp must not redirect our sockets.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Only the permission bits are compared; a different mode is set to 0700, and a failed chmod
    // fails the call.
    return (info.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

std::string RuntimeFolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty XDG_RUNTIME_DIR counts as unset; for uid 1000 the fallback is /tmp/daridadod2-1000.
    return (runtime && *runtime) ? std::string(runtime) + "/daridadod2"
                                 : "/tmp/daridadod2-" + std::to_string(::getuid());
}

std::string RuntimeFolder()
{
    const std::string path = RuntimeFolderPath();
    // An empty string tells callers the folder is unusable.
    return EnsurePrivateFolder(path) ? path : std::string();
}

}  // namespace DarIdadod::Platform
