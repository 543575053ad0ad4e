#pragma once

// Facts about this computer and process: its name, fresh UUIDs, the
// description of the platform used in the usage report, and the path of the
// running executable.

#include <string>
#include <string_view>

namespace DarIdadod::Platform {

// The platform as the usage report describes it.
struct PlatformDescription {
    std::string name;         // "linux <major>.<minor> 64bit" or "... 32bit"
    std::string code;         // one letter: "S" for 64-bit Linux, "R" for 32-bit Linux
    std::string servicePack;  // always "0"
    std::string edition;      // the distribution's name from os-release, upper-cased

    bool operator==(const PlatformDescription&) const = default;
};

namespace SystemInfo {

inline constexpr std::size_t kComputerNameLimit = 128;  // characters, like the name phones are shown

// The host name, at most kComputerNameLimit characters; empty when unknown.
std::string ComputerName();

// A random (version 4) UUID as 36 lower-case characters with dashes; empty
// when no random bytes are available.
std::string CreateUuidText();

// The description of this system, from uname and /etc/os-release (or
// /usr/lib/os-release).
PlatformDescription DescribePlatform();

// The description for a kernel release ("6.1.0-18-amd64"), a machine name
// ("x86_64") and the text of an os-release file.
PlatformDescription DescribeLinux(std::string_view release, std::string_view machine, std::string_view osRelease);

// The absolute path of the running executable; empty when unknown.
std::string ExecutablePath();

}  // namespace SystemInfo

}  // namespace DarIdadod::Platform
