#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Fuzz {

namespace {

std::string MakeScratchFolder()
{
    // scripts/fuzz.sh names a folder it removes afterwards, also when a
    // target dies; else tmpfs, which makes the fsync of atomic writes free.
    std::string base = "/tmp";
    struct stat info{};
    if (const char* chosen = std::getenv("DARIDADOD2_FUZZ_SCRATCH"); chosen && *chosen)
        base = chosen;
    else if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    else if (const char* temporary = std::getenv("TMPDIR"); temporary && *temporary)
        base = temporary;
    // Short: socket paths below it must fit in sun_path.
    std::string pattern = base + "/dd2-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

const std::string& ScratchFolder()
{
    static const std::string folder = MakeScratchFolder();
    return folder;
}

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& UseScratchHome()
{
    static const bool prepared = [] {
        const std::string& folder = ScratchFolder();
        // Registered after the path exists, so it runs before the path goes.
        std::atexit(RemoveScratchFolder);
        const std::pair<const char*, std::string> variables[] = {
            {"HOME", folder + "/home"},
            {"XDG_CONFIG_HOME", folder + "/config"},
            {"XDG_CONFIG_DIRS", folder + "/system-config"},
            {"XDG_DATA_HOME", folder + "/data"},
            {"XDG_CACHE_HOME", folder + "/cache"},
            {"XDG_RUNTIME_DIR", folder + "/runtime"},
            {"TMPDIR", folder + "/tmp"},
        };
        for (const auto& [name, path] : variables) {
            std::filesystem::create_directories(path);
            ::setenv(name, path.c_str(), 1);
        }
        ::chmod((folder + "/runtime").c_str(), 0700);
        // Diagnostics would only slow the runs down.
        ::unsetenv("DARIDADOD2_DEBUG");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        return true;
    }();
    (void)prepared;
    return ScratchFolder();
}

void RememberLasting(const void* object)
{
    // Trivially destructible, so still there while the process ends.
    static const void* lasting[16] = {};
    static std::size_t count = 0;
    if (count == std::size(lasting)) {
        std::fputs("too many lasting objects\n", stderr);
        std::abort();
    }
    lasting[count++] = object;
}

SocketPair::SocketPair()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        std::perror("socketpair");
        std::abort();
    }
    reader.Reset(fds[0]);
    writer.Reset(fds[1]);
}

bool SocketPair::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const long sent = Platform::SendSome(writer.Get(), bytes.data(), bytes.size(), true);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void SocketPair::EndWriting()
{
    ::shutdown(writer.Get(), SHUT_WR);
}

}  // namespace DarIdadod::Fuzz
