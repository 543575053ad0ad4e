#pragma once

// The file version of an executable, such as "2, 2, 0, 0". It comes from a
// sidecar file "<path>.fileversion" when one exists, else from the ELF
// section ".fileversion" that every executable of ours carries.

#include <string>

namespace DarIdadod::Platform {

// The version text of the file (up to its first NUL, blanks trimmed); empty
// when neither a sidecar nor a readable section exists.
std::string FileVersion(const std::string& path);

// The version text of the running executable: the sidecar beside its real
// path, else the section of /proc/self/exe (which still works after the file
// was replaced on disk).
std::string RunningExecutableFileVersion();

}  // namespace DarIdadod::Platform
