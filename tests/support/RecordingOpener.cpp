/*
 * Writes a shell script named xdg-open into folder that appends its first argument to opened.txt,
 * and puts folder first on PATH. The destructor restores the saved PATH.
 */
#include "support/RecordingOpener.h"

#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>

namespace DarIdadod::Test {

RecordingOpener::RecordingOpener(const std::string& folder) : log_(folder + "/opened.txt")
{
    const std::string opener = folder + "/xdg-open";
    WriteTextFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (folder + ":" + oldPath_).c_str(), 1);
}

RecordingOpener::~RecordingOpener()
{
    ::setenv("PATH", oldPath_.c_str(), 1);
}

std::string RecordingOpener::Opened() const
{
    // Until something is opened the log does not exist, and that reads as empty.
    return std::filesystem::exists(log_) ? ReadTextFile(log_) : std::string();
}

}  // namespace DarIdadod::Test
