#pragma once

#include <string>

namespace DarIdadod::Platform {

// The folder for sockets of this user's companion and players:
// $XDG_RUNTIME_DIR/daridadod2, else /tmp/daridadod2-<uid>, created with mode
// 0700. Empty when it cannot be created or belongs to someone else.
std::string RuntimeFolder();

// The path RuntimeFolder uses, whether or not it exists.
std::string RuntimeFolderPath();

// Creates the folder (and its parents) when missing and makes sure that it
// is a folder of ours with mode 0700.
bool EnsurePrivateFolder(const std::string& path);

}  // namespace DarIdadod::Platform
