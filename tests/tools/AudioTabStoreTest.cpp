// The mpv audio player's tabs as PLS files in its data folder: what one
// player wrote, the next one reads back unchanged, whatever the names.

#include "AudioTabStore.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DarIdadod::Test {
namespace {

using Mpv::AudioTabStore;

TEST(AudioTabStoreTest, TabsComeBackAsTheyWereSaved)
{
    TempHome home;
    const std::string folder = home.File("tabs");
    const struct {
        const char* label;
        std::string name;
        std::vector<std::string> files;
    } tabs[] = {
        {"plain", "Road trip", {"/m/a.mp3", "/m/b & c.mp3"}},
        {"slash and percent in the name", "AC/DC 100%", {"/m/x.flac"}},
        {"a file name that is not UTF-8", "Caf\xC3\xA9", {"/m/caf\xE9 \xFF.mp3"}},
        {"empty", "Later", {}},
    };
    {
        AudioTabStore store(folder);
        ASSERT_EQ(store.Count(), 1u) << "a new folder has the Default tab";
        EXPECT_EQ(store.At(0)->name, "Default");
        for (const auto& tab : tabs)
            store.At(store.Add(tab.name))->files = tab.files;
        store.Remove(0);
        ASSERT_TRUE(store.Save());
        EXPECT_TRUE(std::filesystem::exists(folder + "/001 AC%2FDC 100%25.pls"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/000 Default.pls")) << "a removed tab's file stays behind";
    }
    AudioTabStore reread(folder);
    ASSERT_EQ(reread.Count(), std::size(tabs));
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        EXPECT_EQ(reread.At(static_cast<int>(i))->name, tabs[i].name) << tabs[i].label;
        EXPECT_EQ(reread.At(static_cast<int>(i))->files, tabs[i].files) << tabs[i].label;
    }
    // The last tab is emptied rather than removed: there is always one.
    AudioTabStore one(home.File("one"));
    one.At(0)->files = {"/m/a.mp3"};
    one.Remove(0);
    ASSERT_EQ(one.Count(), 1u);
    EXPECT_TRUE(one.At(0)->files.empty());
}

}  // namespace
}  // namespace DarIdadod::Test
