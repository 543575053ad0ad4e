// Folders watched without polling: entries told by name, and a folder that
// comes later or goes and comes back.

#include "platform/FolderWatcher.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace DarIdadod::Test {
namespace {

using namespace Platform;
using namespace std::chrono_literals;

// Fixture that gathers the watcher's reports as strings, so each test can pump the event loop
// until a given one arrives.
class FolderWatcherTest : public testing::Test {
protected:
    // Records every change as "<folder>:<name>".
    FolderWatcher::OnChange Recorder()
    {
        // folder is the index into the list handed to FolderWatcher. An empty name reports the
        // watched folder itself appearing or going away.
        return [this](std::size_t folder, std::string_view name) {
            changes.push_back(std::to_string(folder) + ":" + std::string(name));
        };
    }

    bool Told(const std::string& change) const
    {
        return std::find(changes.begin(), changes.end(), change) != changes.end();
    }

    // Members are initialized in declaration order, so this runs EnsureEventLoop before any
    // watcher a test creates.
    const bool loopReady = (EnsureEventLoop(), true);
    TempHome home;
    std::vector<std::string> changes;
};

TEST_F(FolderWatcherTest, EntriesThatComeAndGoAreToldByName)
{
    const std::string folder = home.File("windows");
    std::filesystem::create_directories(folder);
    FolderWatcher watcher({folder}, Recorder());
    ASSERT_TRUE(watcher.IsWatching());

    // Creating, renaming and removing an entry must each be reported by name: the new name for a
    // rename, the old name for a removal.
    WriteTextFile(folder + "/KivAudio1.x@1.1", "");
    ASSERT_TRUE(PumpUntil([&] { return Told("0:KivAudio1.x@1.1"); }));
    std::filesystem::rename(folder + "/KivAudio1.x@1.1", folder + "/KivAudio1.x@2.1");
    ASSERT_TRUE(PumpUntil([&] { return Told("0:KivAudio1.x@2.1"); }));
    // Clearing first keeps the report of the renamed entry's arrival from satisfying the wait for
    // its removal.
    changes.clear();
    std::filesystem::remove(folder + "/KivAudio1.x@2.1");
    ASSERT_TRUE(PumpUntil([&] { return Told("0:KivAudio1.x@2.1"); })) << "a removed entry was not told";
}

TEST_F(FolderWatcherTest, FolderThatComesLaterOrComesBackIsWatchedFromThen)
{
    const std::string folder = home.File("etc/QUARVEX");
    // Neither folder exists yet. Folder 0 is never created, and folder 1 appears and disappears
    // twice.
    FolderWatcher watcher({home.File("run"), folder}, Recorder());
    ASSERT_TRUE(watcher.IsWatching()) << "a missing folder must be waited for, not given up";

    for (const char* round : {"first", "again"}) {
        SCOPED_TRACE(round);
        changes.clear();
        std::filesystem::create_directories(folder);
        // The folder's appearance is reported with an empty name.
        ASSERT_TRUE(PumpUntil([&] { return Told("1:"); })) << "the folder's appearance was not told";
        WriteTextFile(folder + "/registry.ini", "[SOFTWARE\\QUARVEX\\KIVAUDIO]\n");
        ASSERT_TRUE(PumpUntil([&] { return Told("1:registry.ini"); }));

        changes.clear();
        // Removing "etc" also removes the watched folder's parent. The second round checks that
        // watching resumes once the folder is made again.
        std::filesystem::remove_all(home.File("etc"));
        ASSERT_TRUE(PumpUntil([&] { return Told("1:"); })) << "the folder going away was not told";
        EXPECT_TRUE(watcher.IsWatching());
    }
    // Among the reports left from the last round, none may name folder 0, since it never existed.
    EXPECT_TRUE(std::none_of(changes.begin(), changes.end(), [](const std::string& change) {
        return change.starts_with("0:");
    })) << "a change was told for the wrong folder";
}

}  // namespace
}  // namespace DarIdadod::Test
