/*
 * Points HOME, the XDG folders, TMPDIR and the system bus address into a fresh temporary folder
 * for the test's lifetime. It saves each variable's previous value so the destructor can restore
 * or unset it before removing the folder. Environment returns the same settings as strings for a
 * child process.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace DarIdadod::Test {

namespace {

// Each variable is set to the home path plus its suffix; HOME gets the home itself.
constexpr const char* kVariables[][2] = {
    {"HOME", ""},
    {"XDG_CONFIG_HOME", "/.config"},
    {"XDG_CONFIG_DIRS", "/etc-xdg"},
    {"XDG_DATA_HOME", "/.local/share"},
    {"XDG_RUNTIME_DIR", "/run"},
    {"TMPDIR", "/tmp"},
};

// No test reaches the machine's system bus (logind's signals, power calls):
// the address names a socket in the fresh home that nobody serves.
constexpr const char* kSystemBus = "DBUS_SYSTEM_BUS_ADDRESS";
constexpr const char* kNoSystemBus = "/run/no_system_bus_socket";

}  // namespace

TempHome::TempHome()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/daridadod2-test-XXXXXX";
    if (const char* made = ::mkdtemp(pattern.data()))
        path_ = made;
    EXPECT_FALSE(path_.empty()) << "cannot make a temporary home";
    for (const auto& [name, suffix] : kVariables) {
        const char* old = std::getenv(name);
        // nullopt marks a variable that was unset, so the destructor unsets it instead of setting
        // it to an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        std::filesystem::create_directories(path_ + suffix);
        ::setenv(name, (path_ + suffix).c_str(), 1);
    }
    // The XDG base directory rules require the runtime folder to be accessible by its owner only.
    std::filesystem::permissions(path_ + "/run", std::filesystem::perms::owner_all);
    const char* oldBus = std::getenv(kSystemBus);
    saved_.emplace_back(kSystemBus, oldBus ? std::optional<std::string>(oldBus) : std::nullopt);
    ::setenv(kSystemBus, ("unix:path=" + path_ + kNoSystemBus).c_str(), 1);
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Errors are ignored so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The entries mirror the values the constructor set, so a child started with them sees the same
// home.
std::vector<std::string> TempHome::Environment() const
{
    std::vector<std::string> entries;
    for (const auto& [name, suffix] : kVariables)
        entries.push_back(std::string(name) + "=" + path_ + suffix);
    entries.push_back(std::string(kSystemBus) + "=unix:path=" + path_ + kNoSystemBus);
    return entries;
}

void WriteTextFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable file yields an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace DarIdadod::Test
