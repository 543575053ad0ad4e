#pragma once

// What the listing of a folder needs to know about one item. A symbolic link
// counts as what it names; a link that names nothing cannot be read.
// Hidden means the name starts with "."; a system item is anything that is
// neither a regular file nor a folder (devices, pipes, sockets).

#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

enum class FileKind { File, Folder, System };

struct FileInfo {
    bool readable = false;   // the item's attributes could be read (false also for a missing item)
    FileKind kind = FileKind::System;
    std::uint64_t size = 0;  // bytes of a file that this process may read; 0 otherwise
    int error = 0;           // errno of the failed read when not readable
};

// The item at `path`, following symbolic links.
FileInfo ReadFileInfo(const std::string& path);

// The same for the item `name` inside the open folder `folderFd`.
FileInfo ReadFileInfoAt(int folderFd, const char* name);

inline bool IsHiddenName(std::string_view name)
{
    return name.starts_with('.');
}

// True for the errors that say the path names nothing (as opposed to one
// that exists but cannot be read): a missing item or a missing folder on the way.
bool IsMissingPathError(int error);

}  // namespace DarIdadod::Platform
