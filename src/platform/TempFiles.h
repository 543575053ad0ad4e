#pragma once

// The user's temporary folder and unique file names in it, the way the
// system makes them: a prefix, four hexadecimal digits and ".tmp".

#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// $TMPDIR when set, else /tmp; without a trailing "/".
std::string TempFolder();

// Creates a new empty file "<prefix><4 hex digits>.tmp" in the temporary
// folder that did not exist before (mode 0600) and returns its path; empty
// when every name is taken or the folder cannot be written.
std::string CreateUniqueTempFile(std::string_view prefix);

}  // namespace DarIdadod::Platform
