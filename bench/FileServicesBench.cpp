// Folder listing and file search against find(1) doing the equivalent walk,
// in the same run and on a warm cache:
//   listing a folder of 10,000 files   vs  find DIR -maxdepth 1 -printf '%s %f\n'
//   searching 100,000 files in 1,000 folders for a word
//                                      vs  find DIR -iname '*word*' -printf '%s %p\n'
// The listing is the whole "navi" reply, JSON text included; the search runs
// from the request to the closing message. Prints medians and the ratios.

#include "services/FileNavigator.h"
#include "services/FileSearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using namespace DarIdadod::Controller;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRounds = 9;

// Collects what would go to the phone and tells when a search has closed.
class BenchHost final : public IFileServiceHost {
public:
    void SendToMobile(std::string_view json) override
    {
        std::lock_guard lock(lock_);
        bytes_ += json.size();
        if (json.find("\"moredata\":\"n\"") != std::string_view::npos
            || json.find("\"cmd\":\"searchcancel\"") != std::string_view::npos) {
            closed_ = true;
            changed_.notify_all();
        }
    }
    FolderOption FolderOptionFor(std::string_view) override { return {}; }
    bool ReadLastPath(std::string_view, std::string_view, std::string&, std::string&, bool& noRow) override
    {
        noRow = true;
        return false;
    }
    bool SaveLastPath(std::string_view, std::string_view, std::string_view, std::string_view) override { return true; }

    void Reset()
    {
        std::lock_guard lock(lock_);
        closed_ = false;
        bytes_ = 0;
    }
    std::size_t WaitClosed()
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return closed_; });
        return bytes_;
    }

private:
    std::mutex lock_;  // guards everything below
    std::condition_variable changed_;
    bool closed_ = false;
    std::size_t bytes_ = 0;
};

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double TimeMs(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs find with its output going nowhere, as a phone-less listing would.
void RunFind(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void MakeFile(const fs::path& path, std::size_t size)
{
    std::ofstream(path) << std::string(size, 'x');
}

void Report(const char* what, double ours, double find)
{
    std::printf("%-44s %9.2f ms   find %9.2f ms   ratio %.2f\n", what, ours, find, ours / find);
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "daridadod2-files-bench";
    fs::remove_all(root);
    const fs::path flat = root / "flat";
    const fs::path tree = root / "tree";
    fs::create_directories(flat);
    for (int i = 0; i < 10000; ++i)
        MakeFile(flat / ("movie " + std::to_string(i) + ".mp4"), static_cast<std::size_t>(i % 7));
    for (int folder = 0; folder < 1000; ++folder) {
        const fs::path dir = tree / ("group" + std::to_string(folder / 100)) / ("folder" + std::to_string(folder));
        fs::create_directories(dir);
        for (int file = 0; file < 100; ++file) {
            const bool match = file % 50 == 0;  // 2,000 matches in all
            MakeFile(dir / ((match ? "Holiday clip " : "clip ") + std::to_string(file) + ".mkv"), 0);
        }
    }

    BenchHost host;
    CFileNavigator navigator(host);
    RemoteMessage navi;
    navi.SetCommand("navi");
    navi.SetField("targetapp", "kivplayer");
    navi.SetParam("root", "$(drive)");
    navi.SetParam("rpath", flat.string());
    std::size_t replyBytes = 0;
    const auto listOnce = [&] { replyBytes = navigator.HandleNavi(navi, "bench").size(); };
    const std::vector<std::string> findFlat = {"find", flat.string(), "-maxdepth", "1", "-printf", "%s %f\n"};

    CFileSearch search(host, navigator);
    RemoteMessage request;
    request.SetCommand("search");
    request.SetField("targetapp", "kivplayer");
    request.SetParam("searchid", "bench");
    request.SetParam("type", "all");
    request.SetParam("root", "$(drive)");
    request.SetParam("rpath", tree.string());
    request.SetParam("searchword", "holiday");
    std::size_t searchBytes = 0;
    const auto searchOnce = [&] {
        host.Reset();
        search.HandleSearch(request);
        searchBytes = host.WaitClosed();
    };
    const std::vector<std::string> findTree = {"find", tree.string(), "-iname", "*holiday*", "-printf", "%s %p\n"};

    // Warm the cache, then alternate the contestants round by round.
    listOnce(), RunFind(findFlat), searchOnce(), RunFind(findTree);
    std::vector<double> listing, findListing, searching, findSearching;
    for (int round = 0; round < kRounds; ++round) {
        listing.push_back(TimeMs(listOnce));
        findListing.push_back(TimeMs([&] { RunFind(findFlat); }));
        searching.push_back(TimeMs(searchOnce));
        findSearching.push_back(TimeMs([&] { RunFind(findTree); }));
    }
    std::printf("median of %d rounds; reply %zu bytes, search messages %zu bytes\n", kRounds, replyBytes, searchBytes);
    Report("list a folder of 10,000 files", Median(listing), Median(findListing));
    Report("search 100,000 files in 1,000 folders", Median(searching), Median(findSearching));
    fs::remove_all(root);
    return 0;
}
