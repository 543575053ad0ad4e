/*
 * Checks CFileNavigator against a host that stores and sends nothing. One test lists 40 files in
 * the video root under a small byte budget, first with a flush callback that receives parts and
 * then without one. The other maps pairs of root and relative path to the entry that leads one
 * level up.
 */
#include "services/FileNavigator.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>

namespace DarIdadod::Controller {
namespace {

using Test::TempHome;
using Test::WriteTextFile;

// Discards messages, gives default folder options, and reports that no last path is stored (noRow
// set, false returned).
class NoHost final : public IFileServiceHost {
public:
    void SendToMobile(std::string_view) override {}
    FolderOption FolderOptionFor(std::string_view) override { return {}; }
    bool ReadLastPath(std::string_view, std::string_view, std::string&, std::string&, bool& noRow) override
    {
        noRow = true;
        return false;
    }
    bool SaveLastPath(std::string_view, std::string_view, std::string_view, std::string_view) override { return true; }
};

// A listing larger than a message may be goes out in parts (search) or
// stops at the limit (navigation); nothing is lost or doubled in parts.
TEST(FileNavigatorTest, ByteBudgetSplitsOrEndsALargeListing)
{
    TempHome home;
    // Forty empty files under Videos; the test expects $(video) to list exactly these.
    for (int i = 0; i < 40; ++i)
        WriteTextFile(home.File("Videos/clip" + std::to_string(i) + ".mp4"), "");
    NoHost host;
    CFileNavigator navigator(host);

    std::vector<std::size_t> parts;
    std::set<std::string> seen;
    ListOptions options;
    // 2000 bytes cannot hold all 40 entries, so the listing must be split at least once.
    options.byteBudget = 2000;
    options.flush = [&](FileEntryList& entries) {
        parts.push_back(entries.size());
        for (const _FileEntry& entry : entries)
            seen.insert(entry.filename);
    };
    FileEntryList rest;
    EXPECT_EQ(navigator.ListFolder("$(video)", "\\", options, rest), ListResult::Complete);
    // Entries not flushed stay in rest. Together with the flushed parts, the set must hold all 40
    // names.
    for (const _FileEntry& entry : rest)
        seen.insert(entry.filename);
    EXPECT_GE(parts.size(), 2u);
    EXPECT_EQ(seen.size(), 40u);

    // Without a flush callback the listing stops at the budget. With the same budget it stops
    // after as many entries as the first flushed part.
    options.flush = nullptr;
    FileEntryList truncated;
    EXPECT_EQ(navigator.ListFolder("$(video)", "\\", options, truncated), ListResult::Truncated);
    EXPECT_EQ(truncated.size(), parts.front());
}

TEST(FileNavigatorTest, ParentEntriesLeadOneLevelUp)
{
    TempHome home;
    NoHost host;
    CFileNavigator navigator(host);
    struct Case {
        std::string root, rpath, parentRoot, parentRpath;
    };
    // A trailing slash changes nothing, and a first-level folder leads to "/". The top of a named
    // root, or a path with no leading slash, leads to $(root). $(publicmusic) leads to $(public).
    const Case cases[] = {
        {"$(video)", "/Holiday/Summer", "$(video)", "/Holiday/"},
        {"$(video)", "/Holiday/Summer/", "$(video)", "/Holiday/"},
        {"$(video)", "/Holiday", "$(video)", "/"},
        {"$(video)", "\\", "$(root)", "\\"},
        {"$(video)", "/", "$(root)", "\\"},
        {"$(video)", "Holiday", "$(root)", "\\"},
        {"$(drive)", "/media/usb", "$(drive)", "/media/"},
        {"$(drive)", "/", "$(root)", "\\"},
        {"$(public)", "\\", "$(root)", "\\"},
        {"$(publicmusic)", "/Albums", "$(public)", "\\"},
        {"$(default)", "", "$(root)", "\\"},
    };
    for (const Case& c : cases) {
        const std::optional<_FileEntry> parent = navigator.MakeParentEntry(c.root, c.rpath);
        ASSERT_TRUE(parent) << c.root << " " << c.rpath;
        EXPECT_EQ(parent->root, c.parentRoot) << c.root << " " << c.rpath;
        EXPECT_EQ(parent->rpath, c.parentRpath) << c.root << " " << c.rpath;
        EXPECT_EQ(parent->filetype, "dots");
    }
    // $(root) at "\\" is the top and has no parent entry.
    EXPECT_FALSE(navigator.MakeParentEntry("$(root)", "\\"));
}

}  // namespace
}  // namespace DarIdadod::Controller
