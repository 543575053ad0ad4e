#pragma once

// Small file-system helpers for the settings files: bounded reads that never
// block on odd files, writes that never leave a half-written file behind, and
// folder creation.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// At most maxBytes bytes from the start of a regular file; nothing when the
// path is missing, unreadable or not a regular file (a FIFO or a device is
// never opened for reading, so a planted special file cannot hang us).
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Replaces the file with the bytes: they go to a temporary file in the same
// folder, which is flushed and then renamed over the old one, so a crash
// leaves either the old or the new content. A symbolic link is followed and
// its target replaced; an existing file keeps its permissions, a new one gets
// 0666 minus the process's umask.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes all bytes to an open file, continuing after partial writes and
// interruptions; false on the first failure.
bool WriteAll(int fd, std::string_view bytes);

// Copies a regular file to a path that does not exist yet; never overwrites
// and never leaves a partial copy. False when the target exists or on failure.
bool CopyFileIfAbsent(const std::string& from, const std::string& to);

// Creates the folder and every missing parent (mode 0700 for the ones made);
// true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path);

// Why no file can be made in `folder` (the system's reason, for example
// "Read-only file system"), or empty when one can. Tries it with a file that
// is removed again.
std::string FolderWriteProblem(const std::string& folder);

// Why the existing file at `path` cannot be opened for writing, or empty
// when it can or does not exist.
std::string FileWriteProblem(const std::string& path);

// True when the path names something (a symbolic link counts as what it names).
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);

// The two parts joined with exactly one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of a path ("/a/b" -> "/a", "b" -> ".").
std::string ParentFolder(std::string_view path);

}  // namespace DarIdadod::Platform
