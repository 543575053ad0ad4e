#include "platform/FileInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

// Whether the mode bits let this process read the file; the exact answer of
// faccessat is only asked for when they do not (ACLs may still allow it), so
// the common case costs no second system call.
bool MayRead(int folderFd, const char* name, const struct stat& info)
{
    // The companion never changes its identity, so one look at it will do.
    static const uid_t user = ::geteuid();
    static const gid_t group = ::getegid();
    const mode_t mode = info.st_mode;
    if (user == 0 || (mode & S_IROTH) || (info.st_uid == user && (mode & S_IRUSR))
        || (info.st_gid == group && (mode & S_IRGRP)))
        return true;
    return ::faccessat(folderFd, name, R_OK, AT_EACCESS) == 0;
}

FileInfo FromStat(int folderFd, const char* name, int result, const struct stat& info)
{
    FileInfo file;
    if (result != 0) {
        file.error = errno;
        return file;
    }
    file.readable = true;
    if (S_ISDIR(info.st_mode)) {
        file.kind = FileKind::Folder;
    } else if (S_ISREG(info.st_mode)) {
        file.kind = FileKind::File;
        // A file we may not open reports 0, as one that cannot be opened for reading does.
        file.size = MayRead(folderFd, name, info) ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    return file;
}

}  // namespace

FileInfo ReadFileInfo(const std::string& path)
{
    struct stat info{};
    const int result = ::stat(path.c_str(), &info);
    return FromStat(AT_FDCWD, path.c_str(), result, info);
}

FileInfo ReadFileInfoAt(int folderFd, const char* name)
{
    struct stat info{};
    const int result = ::fstatat(folderFd, name, &info, 0);
    return FromStat(folderFd, name, result, info);
}

bool IsMissingPathError(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

}  // namespace DarIdadod::Platform
