#pragma once

// Reads the items of one folder in the order the file system returns them,
// without sorting. The type of an item comes from the folder entry where the
// file system records it, so items that the caller skips cost no further
// system call; Info() asks for the rest (and resolves symbolic links).

#include "platform/FileInfo.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

struct __dirstream;

namespace DarIdadod::Platform {

// Identifies a folder across paths: a folder reached twice (through a bind
// mount, say) has the same identity both times.
struct _FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    auto operator<=>(const _FolderIdentity&) const = default;
};

class FolderReader {
public:
    enum class EntryType { File, Folder, Link, System, Unknown };

    explicit FolderReader(const std::string& path);
    ~FolderReader();

    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool IsOpen() const { return folder_ != nullptr; }
    int OpenError() const { return openError_; }
    _FolderIdentity Identity() const { return identity_; }

    // True for proc, sysfs and their kin, automount points and network or
    // user-space (FUSE) file systems: places a search of the user's files
    // must not wander into.
    bool IsOnPseudoOrNetworkFileSystem() const;

    // Moves to the next item other than "." and ".."; false at the end or
    // after a read error (Failed tells which).
    bool Next();
    bool Failed() const { return failed_; }

    std::string_view Name() const { return name_; }
    // What the folder entry says; Link and Unknown need Info() to tell.
    EntryType TypeHint() const { return type_; }
    // The current item's attributes, following a symbolic link.
    FileInfo Info() const;

private:
    __dirstream* folder_ = nullptr;
    int openError_ = 0;
    bool failed_ = false;
    _FolderIdentity identity_;
    std::string_view name_;
    EntryType type_ = EntryType::Unknown;
};

}  // namespace DarIdadod::Platform
