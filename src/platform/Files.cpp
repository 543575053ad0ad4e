/*
 * File-system helpers built on POSIX calls, each descriptor held in a UniqueFd so early returns
 * close it. Atomic replacement and no-overwrite copying share one pattern. CreateSibling makes a
 * hidden temporary beside the target. The bytes go in through WriteAll and are flushed with fsync.
 * Only then does a rename or link give the content its final name, and SyncFolder flushes the
 * folder entry. CurrentUmask supplies the permissions of files that did not exist, and ResolveLink
 * picks the file a replacement lands on.
 */
#include "platform/Files.h"

#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

// Used when /proc/self/status cannot be opened or has no Umask line; 022 turns the 0666 of a new
// file into 0644.
constexpr mode_t kDefaultUmask = 022;

// The umask without changing it (umask() itself would race with other threads
// creating files): Linux reports it in /proc/self/status.
mode_t CurrentUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return kDefaultUmask;
    mode_t mask = kDefaultUmask;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        unsigned value = 0;
        // The space in the format also matches the tab after the colon, so "Umask:\t0027" yields
        // 027; only the permission bits are kept.
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

// A symbolic link (kept in a dotfiles folder, say) stays a link: the file it
// names is the one replaced.
std::string ResolveLink(const std::string& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    // A dangling link: write where it points.
    char target[PATH_MAX];
    // readlink adds no terminating NUL, so the text is built from the returned length.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return path;
    const std::string text(target, static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: the link /home/u/.cfg pointing at
    // dot/cfg gives /home/u/dot/cfg.
    return text.front() == '/' ? text : ParentFolder(path) + "/" + text;
}

std::string FileName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A uniquely named, still empty file next to the target; its descriptor and name.
UniqueFd CreateSibling(const std::string& target, std::string& name)
{
    // For /a/b this is /a/.b.XXXXXX; mkostemp replaces the six X's and creates the file with mode
    // 0600. Staying in the target's folder keeps the later rename or link on one file system.
    name = ParentFolder(target) + "/." + FileName(target) + ".XXXXXX";
    return UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
}

void SyncFolder(const std::string& folder)
{
    // Flushing the folder makes the new name itself survive a crash; a failure here is ignored
    // because the content is already in place.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsValid())
        ::fsync(fd.Get());
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid())
        return std::nullopt;
    struct stat info{};
    // The check runs on the opened descriptor, so what is checked is what gets read even if the
    // path changes meanwhile.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    std::string bytes;
    char buffer[8192];
    // Reading stops at maxBytes, so a caller passes its limit plus one to tell an oversized file
    // from one that fits exactly.
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t count = ::read(fd.Get(), buffer, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string target = ResolveLink(path);
    struct stat existing{};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return false;
    // 07777 keeps the old file's set-id and sticky bits; with umask 022 a new file gets 0644.
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());

    std::string temporary;
    UniqueFd fd = CreateSibling(target, temporary);
    if (!fd.IsValid())
        return false;
    const bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
    // Release hands the descriptor over so it is closed once, here, and the result checked: a
    // close can report a delayed write error.
    const bool closed = ::close(fd.Release()) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(ParentFolder(target));
    return true;
}

bool CopyFileIfAbsent(const std::string& from, const std::string& to)
{
    UniqueFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info{};
    if (!source.IsValid() || ::fstat(source.Get(), &info) != 0 || !S_ISREG(info.st_mode) || PathExists(to))
        return false;

    std::string temporary;
    UniqueFd copy = CreateSibling(to, temporary);
    if (!copy.IsValid())
        return false;
    bool copied = ::fchmod(copy.Get(), 0666 & ~CurrentUmask()) == 0;
    char buffer[8192];
    while (copied) {
        const ssize_t count = ::read(source.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            copied = count == 0;
            break;
        }
        copied = WriteAll(copy.Get(), std::string_view(buffer, static_cast<std::size_t>(count)));
    }
    copied = copied && ::fsync(copy.Get()) == 0;
    // close is evaluated first, so the descriptor is closed even after a failed copy. The
    // temporary name is then unlinked in every case; on success the target keeps the content
    // through the hard link.
    copied = ::close(copy.Release()) == 0 && copied;
    // link() refuses an existing name, so a file that appeared meanwhile is kept.
    copied = copied && ::link(temporary.c_str(), to.c_str()) == 0;
    ::unlink(temporary.c_str());
    return copied;
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // The search starts at offset 1 so a leading slash makes no empty component: /a/b/c creates
    // /a, then /a/b, and /a/b/c comes after the loop.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // mkdir also reports EEXIST for an existing file of that name, so this check is what tells a
    // folder from a file.
    return IsFolder(path);
}

std::string FolderWriteProblem(const std::string& folder)
{
    std::string probe = JoinPath(folder, ".write-probe-XXXXXX");
    UniqueFd file(::mkostemp(probe.data(), O_CLOEXEC));
    if (!file.IsValid())
        return std::strerror(errno);
    ::unlink(probe.c_str());
    return {};
}

std::string FileWriteProblem(const std::string& path)
{
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    // O_WRONLY without O_TRUNC or O_CREAT leaves the content untouched and creates nothing; a
    // missing file is no problem here.
    if (!file.IsValid() && errno != ENOENT)
        return std::strerror(errno);
    return {};
}

bool PathExists(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    // Slashes at the seam are dropped before one is added: "a/" and "/b" give "a/b", and an empty
    // folder gives "/b".
    return std::string(folder) + "/" + std::string(name);
}

std::string ParentFolder(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

}  // namespace DarIdadod::Platform
