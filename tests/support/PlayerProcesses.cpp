#include "support/PlayerProcesses.h"

#include "platform/WindowChannel.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace DarIdadod::Test {

bool InstallStandInPlayer(const std::vector<std::string>& environment, const std::string& kind,
                          const std::string& fileVersion)
{
    std::vector<std::string> argv{BinaryPath("daridadod2-player"), "install", "--kind", kind};
    if (!fileVersion.empty()) {
        argv.push_back("--file-version");
        argv.push_back(fileVersion);
    }
    ChildProcess installer;
    if (!installer.Start(argv, environment))
        return false;
    const auto status = installer.WaitExit(kEventLimit);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::vector<std::string> ProcessArguments(int pid)
{
    const std::string text = ReadTextFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    // cmdline ends each argument with a NUL, so each piece between NULs is one argument, and a
    // last piece without a NUL runs to the end. For example, "a\0b\0" gives a and b.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return arguments;
}

void EndWindowOwners()
{
    const std::string folder = Platform::WindowFolder();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto pid = static_cast<pid_t>(Platform::WindowProcessId(entry.path().filename().string()));
        // Skips the test process itself and any entry whose name yields no positive process id.
        if (pid > 0 && pid != ::getpid())
            ::kill(pid, SIGKILL);
    }
}

}  // namespace DarIdadod::Test
