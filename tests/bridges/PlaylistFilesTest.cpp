#include "bridges/PlaylistFiles.h"

#include "platform/Text.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace DarIdadod::Test {
namespace {

using namespace Services;

std::string Utf16File(const std::string& text)
{
    return "\xFF\xFE" + Platform::Utf16LeBytes(Platform::Utf8ToUtf16(text));
}

std::vector<std::string> TempFileNames(const TempHome& home)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.File("tmp")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PlaylistFilesTest : public testing::Test {
protected:
    TempHome home;
    const MediaItemList items = MakeMediaItems({"/media/a/one.mp4", "/data/Tom & Jerry.mkv"});
};

TEST_F(PlaylistFilesTest, AsxFileIsByteExact)
{
    const std::string path = WriteAsxPlaylist(items);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::regex_match(std::filesystem::path(path).filename().string(), std::regex("QX[0-9A-F]{4}\\.tmp")))
        << path;
    EXPECT_EQ(std::filesystem::path(path).parent_path(), home.File("tmp"));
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
    const std::string reserved = path.substr(0, path.size() - 4);
    EXPECT_EQ(TempFileNames(home), (std::vector<std::string>{std::filesystem::path(reserved).filename().string(),
                                                             std::filesystem::path(path).filename().string()}));
    EXPECT_EQ(ReadTextFile(reserved), "");
}

TEST_F(PlaylistFilesTest, SuccessiveListsGetFreshNames)
{
    const std::string first = WriteAsxPlaylist(items);
    const std::string second = WriteAsxPlaylist(items);
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadTextFile(first), ReadTextFile(second));
}

TEST_F(PlaylistFilesTest, NothingIsWrittenWithoutAPlayer)
{
    EXPECT_EQ(LaunchVideoPlayerWithPlaylist(0, items), 0);
    EXPECT_EQ(LaunchVideoPlayerWithPlaylist(4, items), 0);
    LaunchAudioPlayerWithPlaylist(items);
    EXPECT_TRUE(TempFileNames(home).empty());
}

}  // namespace
}  // namespace DarIdadod::Test
