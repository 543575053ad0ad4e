#pragma once

// Files the companion hands to other programs of this user, in a folder of
// its own, with unique names the way the system makes them: a prefix, four
// hexadecimal digits and ".tmp".

#include "platform/UniqueFd.h"

#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// The folder for files the companion hands to other programs of this user
// (playlists, documents to open): "<runtime>/files", mode 0700, so that
// nobody else can plant a link or read what is in it. Empty when it cannot
// be made private.
std::string PrivateFilesFolder();

// Creates a new file "<prefix><4 hex digits>.tmp" in `folder` that did not
// exist before, never through a symbolic link (mode 0600), and returns it
// open for writing; `path` receives its path. An invalid descriptor when
// every name is taken or the folder cannot be written.
UniqueFd CreateUniqueFile(const std::string& folder, std::string_view prefix, std::string& path);

// Creates `path`, which must not exist yet and must not be a link, and writes
// all bytes to it. False on any failure.
bool WriteNewFile(const std::string& path, std::string_view bytes);

}  // namespace DarIdadod::Platform
