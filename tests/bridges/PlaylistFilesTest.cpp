/*
 * Checks the playlist files handed to players. The ASX and PLS writers must produce byte-exact
 * UTF-16LE text with a byte order mark and CRLF line ends, in a private files folder under the
 * temporary home, under fresh QX####.tmp names. Further cases cover names that are not UTF-8,
 * launches without a player, symlinks planted at the file names or at the folder, and paths with
 * line breaks. Each of these must write nothing or write only where intended.
 */
#include "bridges/PlaylistFiles.h"

#include "platform/Text.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace DarIdadod::Test {
namespace {

using namespace Services;

// Builds the expected file bytes: the little-endian byte order mark FF FE, then the text as
// UTF-16LE.
std::string Utf16File(const std::string& text)
{
    return "\xFF\xFE" + Platform::Utf16LeBytes(Platform::Utf8ToUtf16(text));
}

// Where the companion keeps the files it hands to players.
std::string FilesFolder(const TempHome& home)
{
    return home.File("run/daridadod2/files");
}

// Returns the sorted entry names of a folder. A missing folder yields an empty list, because the
// error_code overload of directory_iterator reports the error instead of throwing.
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PlaylistFilesTest : public testing::Test {
protected:
    TempHome home;
    // The second path holds a space and an ampersand. The expected files show that neither format
    // escapes them.
    const MediaItemList items = MakeMediaItems({"/media/a/one.mp4", "/data/Tom & Jerry.mkv"});
};

TEST_F(PlaylistFilesTest, AsxFileIsByteExact)
{
    const std::string path = WriteAsxPlaylist(items);
    ASSERT_FALSE(path.empty());
    // Names are QX, four uppercase hex digits and .tmp, written directly inside FilesFolder.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(path).filename().string(), std::regex("QX[0-9A-F]{4}\\.tmp")))
        << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), FilesFolder(home));
    EXPECT_EQ(ReadTextFile(path), Utf16File("<asx version=\"3.1\" select=\"0\">\r\n"
                                            "<entry>\r\n<title>one.mp4</title>\r\n<ref href=\"/media/a/one.mp4\"/>\r\n"
                                            "</entry>\r\n"
                                            "<entry>\r\n<title>Tom & Jerry.mkv</title>\r\n"
                                            "<ref href=\"/data/Tom & Jerry.mkv\"/>\r\n</entry>\r\n"
                                            "</asx>\r\n"));
}

TEST_F(PlaylistFilesTest, PlsFileIsByteExactAndLeavesTheReservedNameBehind)
{
    const std::string path = WritePlsPlaylist(items);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ReadTextFile(path), Utf16File("[playlist]\r\nNumberOfEntries=2\r\nVersion=2\r\n"
                                            "File1=/media/a/one.mp4\r\nTitle1=one.mp4\r\nLength1=-1\r\n"
                                            "File2=/data/Tom & Jerry.mkv\r\nTitle2=Tom & Jerry.mkv\r\nLength2=-1\r\n"));
    // The PLS list is the reserved .tmp name plus .pls. Stripping the four characters of .pls
    // gives back the reserved name, which stays in the folder as an empty file beside the list.
    const std::string reserved = path.substr(0, path.size() - 4);
    EXPECT_EQ(FileNames(FilesFolder(home)), (std::vector<std::string>{std::filesystem::path(reserved).filename().string(),
                                                             std::filesystem::path(path).filename().string()}));
    EXPECT_EQ(ReadTextFile(reserved), "");
}

// UTF-16 cannot carry bytes that are not UTF-8: such names go in the mapping
// the phone saw them in (byte 0xE9 as U+F7E9), which the player undoes.
TEST_F(PlaylistFilesTest, NamesThatAreNotUtf8ArriveWhole)
{
    // The title keeps the raw byte. The private-use mapping happens only when the files are
    // written.
    const MediaItemList odd = MakeMediaItems({"/media/caf\xE9/\xFF.mp4"});
    ASSERT_EQ(odd[0].title, "\xFF.mp4");
    const std::string asx = WriteAsxPlaylist(odd);
    ASSERT_FALSE(asx.empty());
    EXPECT_EQ(ReadTextFile(asx), Utf16File("<asx version=\"3.1\" select=\"0\">\r\n<entry>\r\n"
                                           "<title>\uF7FF.mp4</title>\r\n<ref href=\"/media/caf\uF7E9/\uF7FF.mp4\"/>\r\n"
                                           "</entry>\r\n</asx>\r\n"));
    const std::string pls = WritePlsPlaylist(odd);
    ASSERT_FALSE(pls.empty());
    EXPECT_EQ(ReadTextFile(pls), Utf16File("[playlist]\r\nNumberOfEntries=1\r\nVersion=2\r\n"
                                           "File1=/media/caf\uF7E9/\uF7FF.mp4\r\nTitle1=\uF7FF.mp4\r\nLength1=-1\r\n"));
}

TEST_F(PlaylistFilesTest, SuccessiveListsGetFreshNames)
{
    const std::string first = WriteAsxPlaylist(items);
    const std::string second = WriteAsxPlaylist(items);
    // Two writes of the same list must not share a name, yet their contents are identical.
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadTextFile(first), ReadTextFile(second));
}

TEST_F(PlaylistFilesTest, NothingIsWrittenWithoutAPlayer)
{
    // Kinds 0 and 4 have no installed player here, so the launch returns 0 and no list is written.
    // The audio launch likewise leaves the folder empty.
    EXPECT_EQ(LaunchVideoPlayerWithPlaylist(0, items), 0);
    EXPECT_EQ(LaunchVideoPlayerWithPlaylist(4, items), 0);
    LaunchAudioPlayerWithPlaylist(items);
    EXPECT_TRUE(FileNames(FilesFolder(home)).empty());
}

// Another user may own /tmp entries: the lists go to a folder only we can
// enter, and a name that is a link is never written through.
TEST_F(PlaylistFilesTest, ListsAreWrittenInAPrivateFolderAndNeverThroughALink)
{
    const std::string victim = home.File("victim");
    WriteTextFile(victim, "keep me");
    std::filesystem::create_directories(FilesFolder(home));
    // Every one of the 0xFFFF possible .pls names becomes a symlink to victim, both in the home's
    // tmp folder and in the private folder, so the PLS writer finds no free name.
    for (const std::string& folder : {home.File("tmp"), FilesFolder(home)}) {
        for (unsigned number = 1; number <= 0xFFFF; ++number) {
            char name[24];
            std::snprintf(name, sizeof name, "/QX%04X.tmp.pls", number);
            std::filesystem::create_symlink(victim, folder + name);
        }
    }

    // With every name taken, the PLS write returns an empty path and the victim's content stays as
    // it was.
    EXPECT_EQ(WritePlsPlaylist(items), "");
    EXPECT_EQ(ReadTextFile(victim), "keep me");

    // The bare .tmp names are still free, so the ASX write succeeds, and its result must be a
    // regular file rather than a link.
    const std::string asx = WriteAsxPlaylist(items);
    ASSERT_FALSE(asx.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(asx)));
    // The folder's permission bits must be exactly owner read, write and execute, with nothing for
    // group or others.
    EXPECT_EQ(std::filesystem::status(FilesFolder(home)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(PlaylistFilesTest, AFolderPlantedAsALinkIsNotUsed)
{
    std::filesystem::create_directories(home.File("run/daridadod2"));
    std::filesystem::create_directories(home.File("elsewhere"));
    // The files folder itself is a directory symlink, so both writers refuse and the link's target
    // stays empty.
    std::filesystem::create_directory_symlink(home.File("elsewhere"), FilesFolder(home));
    EXPECT_EQ(WriteAsxPlaylist(items), "");
    EXPECT_EQ(WritePlsPlaylist(items), "");
    EXPECT_TRUE(FileNames(home.File("elsewhere")).empty());
}

TEST_F(PlaylistFilesTest, APathWithALineBreakIsRefused)
{
    // The first path would add an extra File9 entry to a PLS list. A lone LF or a lone CR is
    // refused just the same, and the valid first item does not save the list.
    for (const char* path : {"/media/one.mp4\r\nFile9=/etc/passwd", "/media/two\n.mp3", "/media/three\r.mp3"}) {
        const MediaItemList hostile = MakeMediaItems({"/media/fine.mp3", path});
        EXPECT_EQ(WritePlsPlaylist(hostile), "") << path;
        EXPECT_EQ(WriteAsxPlaylist(hostile), "") << path;
    }
    // Refused lists leave nothing behind, not even a reserved name.
    EXPECT_TRUE(FileNames(FilesFolder(home)).empty());
}

}  // namespace
}  // namespace DarIdadod::Test
