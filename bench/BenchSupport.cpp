/*
 * Shared helpers for the whole-process benchmarks: a percentile over samples, a temporary home and
 * the environment that points a child at it, memory, thread and descriptor counts read from /proc,
 * and the login of a test phone. PairPhone relies on ReadMessage and must run after the companion
 * has printed its ready line.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace DarIdadod::Bench {

double Percentile(std::vector<double> values, double fraction)
{
    // An empty sample set reports 0 rather than indexing past the end.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is fraction times (n - 1), truncated, so no interpolation is done: with 10 values,
    // 0.5 gives index 4, the lower middle value; with 101 values, 0.99 gives index 99.
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

std::string MakeHome()
{
    char pattern[] = "/tmp/daridadod2-bench-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    for (const char* folder : {"/.config", "/etc-xdg", "/run", "/.local/share", "/tmp"})
        std::system(("mkdir -p -m 700 '" + home + folder + "'").c_str());
    return home;
}

std::vector<std::string> HomeEnvironment(const std::string& home)
{
    return {"HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XDG_CONFIG_DIRS=" + home + "/etc-xdg",
            "XDG_DATA_HOME=" + home + "/.local/share",
            "XDG_RUNTIME_DIR=" + home + "/run",
            "TMPDIR=" + home + "/tmp",
            "DISPLAY=",
            "WAYLAND_DISPLAY="};
}

ProcessFigures ReadProcessFigures(pid_t pid)
{
    ProcessFigures figures;
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);) {
        // rfind at position 0 is a starts-with test; atol skips the spaces after the label and
        // stops at " kB".
        if (line.rfind("VmRSS:", 0) == 0)
            figures.residentKiB = std::atol(line.c_str() + 6);
        else if (line.rfind("Threads:", 0) == 0)
            figures.threads = std::atoi(line.c_str() + 8);
    }
    std::error_code error;
    int descriptors = 0;
    // The error_code overloads keep an exited or unreadable process from throwing, and descriptors
    // stays -1 then.
    for (std::filesystem::directory_iterator entry(folder + "/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++descriptors;
    if (!error)
        figures.descriptors = descriptors;
    return figures;
}

Controller::RemoteMessage ReadMessage(Test::TestPhone& phone)
{
    Controller::RemoteMessage message;
    if (auto frame = phone.ReadFrame(10000))
        message.Parse(frame->payload);
    return message;
}

bool PairPhone(Test::ChildProcess& companion, Test::TestPhone& phone, std::uint16_t tcpPort)
{
    if (!phone.Connect(tcpPort))
        return false;
    phone.SendText("{\"cmd\":\"login\",\"name\":\"bench\",\"platform\":\"android\",\"protocolver\":\"1.0\",\"udid\":\"bench\"}\n");
    // The login reply is read only to clear it from the stream before the authorisation code is
    // sent.
    ReadMessage(phone);
    const auto codeLine = companion.WaitForLineStartingWith("Authorisation code: ", std::chrono::seconds(10));
    if (!codeLine)
        return false;
    // The prefix "Authorisation code: " is 20 characters long, so the four characters after it are
    // the code.
    phone.SendText("{\"authcode\":\"" + codeLine->substr(20, 4) + "\",\"cmd\":\"auth\"}\n");
    return ReadMessage(phone).GetField("resultcode") == "0";
}

}  // namespace DarIdadod::Bench
