/*
 * Wraps a folder stream opened from a descriptor, so the device and inode come from the very
 * folder that is read. Next walks the readdir entries, keeping the current name and type. Info
 * asks for the attributes of that entry through the open folder's descriptor, and the file-system
 * type test uses the same descriptor.
 */
#include "platform/FolderReader.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

// File-system magic numbers that <linux/magic.h> lacks.
constexpr unsigned long kCephMagic = 0x00C36400;
constexpr unsigned long kAfsMagic = 0x5346414F;
constexpr unsigned long kFuseControlMagic = 0x65735543;
constexpr unsigned long kSelinuxMagic = 0xF97CFF8C;

// Compared with statfs's f_type; any type not listed counts as an ordinary local file system.
constexpr std::array<unsigned long, 22> kPseudoOrNetworkTypes = {
    PROC_SUPER_MAGIC,   SYSFS_MAGIC,      DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,      TRACEFS_MAGIC,    SECURITYFS_MAGIC,   PSTOREFS_MAGIC,     BPF_FS_MAGIC,
    AUTOFS_SUPER_MAGIC, EFIVARFS_MAGIC,   BINFMTFS_MAGIC,     kSelinuxMagic,      kFuseControlMagic,
    NFS_SUPER_MAGIC,    SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC,   SMB2_SUPER_MAGIC,   kCephMagic,
    kAfsMagic,          FUSE_SUPER_MAGIC,
};

FolderReader::EntryType TypeOf(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return FolderReader::EntryType::File;
    case DT_DIR:
        return FolderReader::EntryType::Folder;
    case DT_LNK:
        return FolderReader::EntryType::Link;
    case DT_UNKNOWN:
        return FolderReader::EntryType::Unknown;
    default:
        // FIFOs, sockets and device nodes all land here.
        return FolderReader::EntryType::System;
    }
}

}  // namespace

FolderReader::FolderReader(const std::string& path)
{
    // O_NONBLOCK: a FIFO planted where a folder was expected must not hang us;
    // O_DIRECTORY refuses it anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        openError_ = errno;
        return;
    }
    struct stat info{};
    if (::fstat(fd, &info) == 0)
        identity_ = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // On success the stream owns the descriptor and closedir closes it; only a failed fdopendir
    // leaves it to be closed here.
    folder_ = ::fdopendir(fd);
    if (!folder_) {
        openError_ = errno;
        ::close(fd);
    }
}

FolderReader::~FolderReader()
{
    if (folder_)
        ::closedir(folder_);
}

bool FolderReader::IsOnPseudoOrNetworkFileSystem() const
{
    struct statfs info{};
    if (!folder_ || ::fstatfs(::dirfd(folder_), &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(kPseudoOrNetworkTypes.begin(), kPseudoOrNetworkTypes.end(), type) != kPseudoOrNetworkTypes.end();
}

bool FolderReader::Next()
{
    if (!folder_ || failed_)
        return false;
    for (;;) {
        // readdir returns null both at the end and on error; only errno, cleared beforehand, tells
        // them apart. A failure sticks and ends all later calls.
        errno = 0;
        const dirent* entry = ::readdir(folder_);
        if (!entry) {
            failed_ = errno != 0;
            name_ = {};
            return false;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // name_ points into the entry readdir returned, so it holds only until the next call of
        // Next.
        name_ = name;
        type_ = TypeOf(entry->d_type);
        return true;
    }
}

FileInfo FolderReader::Info() const
{
    if (!folder_ || name_.empty())
        return {};
    // d_name ends with a NUL, so the view's data serves as a C string.
    return ReadFileInfoAt(::dirfd(folder_), name_.data());
}

}  // namespace DarIdadod::Platform
