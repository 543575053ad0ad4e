/*
 * Gathers facts about the host: its name cut to a character limit, a random version-4 UUID as
 * text, the platform description, and the executable path from /proc/self/exe. DescribePlatform
 * only collects the raw kernel release, machine name and os-release text. DescribeLinux turns
 * those strings into the description, so it works on any such strings given to it. Each helper in
 * the unnamed namespace parses one of those strings.
 */
#include "platform/SystemInfo.h"

#include "platform/Digest.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <climits>
#include <cstdio>
#include <sys/utsname.h>
#include <unistd.h>

namespace DarIdadod::Platform::SystemInfo {

namespace {

constexpr std::size_t kOsReleaseLimit = 64 * 1024;

// Tried in this order; the first file that can be read is used, and the other is then not looked
// at.
constexpr const char* kOsReleaseFiles[] = {"/etc/os-release", "/usr/lib/os-release"};

// "6.1.0-18-amd64" -> "6.1".
std::string MajorMinor(std::string_view release)
{
    // Scans digits and dots, stopping at the second dot or at any other character:
    // "6.1.0-18-amd64" stops at index 3, "5" keeps "5", and an empty release gives an empty
    // string.
    std::size_t end = 0;
    int dots = 0;
    while (end < release.size()) {
        const char c = release[end];
        if (c == '.' && ++dots == 2)
            break;
        if (c != '.' && (c < '0' || c > '9'))
            break;
        ++end;
    }
    return std::string(release.substr(0, end));
}

bool Is64Bit(std::string_view machine)
{
    // Any machine name containing "64" counts as 64-bit ("x86_64", "aarch64"); "s390x" is 64-bit
    // without saying so.
    return machine.find("64") != std::string_view::npos || machine == "s390x";
}

// The value of one os-release variable, without its shell quoting.
std::string OsReleaseValue(std::string_view text, std::string_view variable)
{
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, feed));
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
        // The name must be followed directly by '=', so looking for NAME skips "NAMES=x"; the
        // first matching line wins.
        if (!line.starts_with(variable) || line.size() <= variable.size() || line[variable.size()] != '=')
            continue;
        std::string_view value = line.substr(variable.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the character after it is kept as is, so a backslash
            // before a quote yields just the quote; a lone trailing backslash stays.
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        return unescaped;
    }
    return {};
}

// Cuts UTF-8 text after `limit` code points.
std::string FirstCharacters(std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    // Counts lead bytes only and cuts just before the lead byte of character limit+1: with limit
    // 2, "aéb" is cut at byte 3, giving "aé".
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == limit)
            return std::string(text.substr(0, at));
    }
    return std::string(text);
}

}  // namespace

std::string ComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return FirstCharacters(name, kComputerNameLimit);
}

std::string CreateUuidText()
{
    std::optional<std::string> bytes = RandomBytes(16);
    if (!bytes)
        return {};
    auto* raw = reinterpret_cast<unsigned char*>(bytes->data());
    raw[6] = static_cast<unsigned char>((raw[6] & 0x0F) | 0x40);  // version 4: random
    raw[8] = static_cast<unsigned char>((raw[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  raw[0], raw[1], raw[2], raw[3], raw[4], raw[5], raw[6], raw[7], raw[8], raw[9], raw[10], raw[11],
                  raw[12], raw[13], raw[14], raw[15]);
    return text;
}

PlatformDescription DescribeLinux(std::string_view release, std::string_view machine, std::string_view osRelease)
{
    const bool wide = Is64Bit(machine);
    PlatformDescription description;
    description.name = "linux " + MajorMinor(release) + (wide ? " 64bit" : " 32bit");
    description.code = wide ? "S" : "R";
    description.servicePack = "0";
    // PRETTY_NAME is preferred and NAME is the fallback; with neither, the edition stays empty.
    std::string edition = OsReleaseValue(osRelease, "PRETTY_NAME");
    if (edition.empty())
        edition = OsReleaseValue(osRelease, "NAME");
    description.edition = ToUpperAscii(edition);
    return description;
}

PlatformDescription DescribePlatform()
{
    utsname system{};
    ::uname(&system);
    std::string osRelease;
    for (const char* path : kOsReleaseFiles) {
        if (std::optional<std::string> text = ReadFileBytes(path, kOsReleaseLimit)) {
            osRelease = std::move(*text);
            break;
        }
    }
    return DescribeLinux(system.release, system.machine, osRelease);
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace DarIdadod::Platform::SystemInfo
