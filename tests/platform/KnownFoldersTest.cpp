/*
 * Checks how KnownFolders resolves folders inside a temporary home. Named user folders come from
 * the user-dirs file. When an entry is missing or rejected, the usual name under the home is used
 * instead. Base folders come from the XDG variables, and a value that is not absolute falls back
 * to the default.
 */
#include "platform/KnownFolders.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DarIdadod::Platform {
namespace {

using Test::TempHome;
using Test::WriteTextFile;

TEST(KnownFoldersTest, UserDirectoriesFollowUserDirsOrTheUsualNames)
{
    TempHome home;
    // Each entry tests one parsing rule. $HOME expands only as a whole word, so "$HOMEWORK" is
    // rejected. A trailing slash is dropped, a relative path is rejected, escaped quotes are kept,
    // and the comment line is skipped.
    WriteTextFile(home.File(".config/user-dirs.dirs"),
                        "# written by xdg-user-dirs-update\n"
                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                        "XDG_MUSIC_DIR=\"/srv/media/music/\"\n"
                        "XDG_VIDEOS_DIR=\"relative/is/invalid\"\n"
                        "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
                        "XDG_PUBLICSHARE_DIR=\"$HOME/\"\n"
                        "XDG_DOWNLOAD_DIR=\"$HOMEWORK\"\n");
    struct Case {
        KnownFolder folder;
        std::string expected;
    };
    // Pictures has no entry and gets its default. PublicVideos and PublicDocuments are expected
    // directly under the home.
    const Case cases[] = {
        {KnownFolder::Desktop, home.File("Schreibtisch")},
        {KnownFolder::Music, "/srv/media/music"},
        {KnownFolder::Videos, home.File("Videos")},
        {KnownFolder::Documents, home.File("My \"Docs\"")},
        {KnownFolder::Downloads, home.File("Downloads")},
        {KnownFolder::Pictures, home.File("Pictures")},
        {KnownFolder::PublicShare, home.Path()},
        {KnownFolder::PublicVideos, home.Path() + "/Videos"},
        {KnownFolder::PublicDocuments, home.Path() + "/Documents"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnownFolders::Path(c.folder), c.expected) << static_cast<int>(c.folder);
}

TEST(KnownFoldersTest, BaseFoldersComeFromXdgVariablesWithTheirDefaults)
{
    TempHome home;
    EXPECT_EQ(KnownFolders::RoamingAppData(), home.File(".config"));
    EXPECT_EQ(KnownFolders::ConfigHome(), home.File(".config"));
    EXPECT_EQ(KnownFolders::DataHome(), home.File(".local/share"));

    ::setenv("XDG_CONFIG_HOME", "not/absolute", 1);
    ::unsetenv("XDG_DATA_HOME");
    // A relative XDG_CONFIG_HOME is ignored and the default comes back; an unset XDG_DATA_HOME
    // also gives its default.
    EXPECT_EQ(KnownFolders::RoamingAppData(), home.File(".config"));
    EXPECT_EQ(KnownFolders::DataHome(), home.File(".local/share"));
    ::setenv("XDG_CONFIG_HOME", home.File("elsewhere").c_str(), 1);
    // An absolute value is taken as it is, and user folders such as Music still resolve under the
    // home after the move.
    EXPECT_EQ(KnownFolders::RoamingAppData(), home.File("elsewhere"));
    EXPECT_EQ(KnownFolders::Path(KnownFolder::Music), home.File("Music"));
}

}  // namespace
}  // namespace DarIdadod::Platform
