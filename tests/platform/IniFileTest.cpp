/*
 * Tests IniFile, which reads, writes and deletes single key values in an INI file within the
 * TempHome. Reading matches section and key names regardless of case, ignores trailing backslashes
 * on section names and trims blanks. It takes the first copy of a key and treats repeated sections
 * as one. Writing and deleting change only the affected lines and keep line endings and everything
 * else as written. They refuse names or values that would alter the file's structure, and they
 * never replace a file too large to read.
 */
#include "platform/IniFile.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DarIdadod::Platform {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

class IniFileTest : public ::testing::Test {
protected:
    TempHome home_;
    std::string path_ = home_.File("settings/daridadod.ini");
};

TEST_F(IniFileTest, ReadsValuesByTheSharedSyntax)
{
    // The file mixes a UTF-8 byte order mark, CRLF and LF endings, a key before any section, a
    // comment, lines without "=", raw binary bytes and a second copy of a key. It also has a
    // section repeated in other case and a header without its closing bracket.
    WriteTextFile(path_,
                  "\xEF\xBB\xBF"
                  "orphan=before any section\r\n"
                  "[InitSetting]\r\n"
                  "  LastLangCode =  ko  \r\n"
                  "; ShowMobilePromotion=commented\n"
                  "garbage line without equals\n"
                  "\x01\xFF\xFE binary = junk\n"
                  "LastMainDlgPos=100, -20\n"
                  "Empty=\n"
                  "LastLangCode=second copy\n"
                  "[Other]\n"
                  "Key=other\n"
                  "[SOFTWARE\\QUARVEX\\]\n"
                  "AppUniqId=abc=def\n"
                  "[initsetting]\n"
                  "Later=merged\n"
                  "[broken\n"
                  "Key=after broken header\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    // "[broken" has no closing bracket, so it is just a line, and the key after it stays in the
    // [initsetting] section merged into InitSetting. In the C++ literals, the file's header is
    // SOFTWARE\QUARVEX\, and the last query has two trailing backslashes that are ignored as well.
    const Case cases[] = {
        {"InitSetting", "LastLangCode", "ko"},            // blanks trimmed, first copy wins
        {"INITSETTING", "lastlangcode", "ko"},            // names without regard to case
        {"InitSetting", "LastMainDlgPos", "100, -20"},    // commas kept
        {"InitSetting", "Empty", ""},                     // present but empty
        {"InitSetting", "ShowMobilePromotion", std::nullopt},
        {"InitSetting", "orphan", std::nullopt},
        {"InitSetting", "Later", "merged"},               // a repeated section counts as one
        {"InitSetting", "Key", "after broken header"},    // a broken header is just a line
        {"Other", "Key", "other"},
        {"software\\quarvex", "AppUniqId", "abc=def"},    // trailing "\" ignored, first "=" splits
        {"SOFTWARE\\QUARVEX\\\\", "APPUNIQID", "abc=def"},
        {"Missing", "Key", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::ReadValue(path_, c.section, c.key), c.expected) << c.section << " / " << c.key;
}

TEST_F(IniFileTest, MissingOrMalformedFilesReadAsMissing)
{
    EXPECT_EQ(IniFile::ReadValue(path_, "InitSetting", "Key"), std::nullopt);
    std::string binary;
    // 4096 bytes covering every byte value, with no "Key" line to find.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 131 + 7) % 256);
    WriteTextFile(path_, binary);
    EXPECT_EQ(IniFile::ReadValue(path_, "InitSetting", "Key"), std::nullopt);
    // A folder with an .ini name reads as missing rather than failing.
    std::filesystem::create_directories(home_.File("folder.ini"));
    EXPECT_EQ(IniFile::ReadValue(home_.File("folder.ini"), "InitSetting", "Key"), std::nullopt);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    // CRLF endings, a comment, a junk line, a blank line and a value with blanks around "=" must
    // all survive the writes below byte for byte.
    const std::string original =
        "; kept comment\r\n"
        "[InitSetting]\r\n"
        "LastLangCode=en\r\n"
        "junk \x01 line\r\n"
        "\r\n"
        "[Other]\r\n"
        "Key = spaced value \r\n"
        "LastLangCode=other section\r\n";
    WriteTextFile(path_, original);

    // An existing key is changed in place. A new key in an existing section goes straight after
    // that section's last key line, ahead of the junk and blank lines. A section name in other
    // case finds the existing section, and an unknown section is added at the end. Each new line
    // takes the file's CRLF ending.
    ASSERT_TRUE(IniFile::WriteValue(path_, "InitSetting", "LastLangCode", "ko"));
    ASSERT_TRUE(IniFile::WriteValue(path_, "initsetting", "LastMainDlgPos", "100, -20"));
    ASSERT_TRUE(IniFile::WriteValue(path_, "New", "Value", "a,b,,c"));
    EXPECT_EQ(ReadTextFile(path_),
              "; kept comment\r\n"
              "[InitSetting]\r\n"
              "LastLangCode=ko\r\n"
              "LastMainDlgPos=100, -20\r\n"
              "junk \x01 line\r\n"
              "\r\n"
              "[Other]\r\n"
              "Key = spaced value \r\n"
              "LastLangCode=other section\r\n"
              "[New]\r\n"
              "Value=a,b,,c\r\n");
    // The written line kept its blanks, but reading still trims them.
    EXPECT_EQ(IniFile::ReadValue(path_, "Other", "Key"), "spaced value");

    ASSERT_TRUE(IniFile::DeleteValue(path_, "InitSetting", "LastMainDlgPos"));
    ASSERT_TRUE(IniFile::DeleteValue(path_, "New", "Value"));
    ASSERT_TRUE(IniFile::WriteValue(path_, "InitSetting", "LastLangCode", "en"));
    // Deleting the only key of a section leaves its header, so the original plus "[New]" is what
    // remains.
    EXPECT_EQ(ReadTextFile(path_), original + "[New]\r\n");
}

TEST_F(IniFileTest, CreatesFoldersAndFilesAndHandlesAnUnterminatedLastLine)
{
    // With no file yet, the folder and file are created and new lines end in LF.
    ASSERT_TRUE(IniFile::WriteValue(path_, "InitSetting", "A", "1"));
    EXPECT_EQ(ReadTextFile(path_), "[InitSetting]\nA=1\n");

    // An unterminated last line is ended before the new line is added.
    WriteTextFile(path_, "[InitSetting]\nA=1");
    ASSERT_TRUE(IniFile::WriteValue(path_, "InitSetting", "B", "2"));
    EXPECT_EQ(ReadTextFile(path_), "[InitSetting]\nA=1\nB=2\n");

    // The same holds when the unterminated last line is a header of another section; the new
    // section follows it.
    WriteTextFile(path_, "[Other]");
    ASSERT_TRUE(IniFile::WriteValue(path_, "InitSetting", "A", "1"));
    EXPECT_EQ(ReadTextFile(path_), "[Other]\n[InitSetting]\nA=1\n");
}

TEST_F(IniFileTest, DeleteRemovesEveryCopyAndAbsentIsSuccess)
{
    // Deleting from a missing file reports success without creating the file.
    EXPECT_TRUE(IniFile::DeleteValue(path_, "InitSetting", "A"));
    EXPECT_FALSE(std::filesystem::exists(path_)) << "deleting nothing must not create the file";

    WriteTextFile(path_, "[S]\nA=1\nB=2\n[s]\na=3\n");
    // Every copy of the key is removed, across repeated sections and regardless of case, so no
    // copy can resurface on a later read.
    ASSERT_TRUE(IniFile::DeleteValue(path_, "S", "A"));
    EXPECT_EQ(ReadTextFile(path_), "[S]\nB=2\n[s]\n");
    EXPECT_EQ(IniFile::ReadValue(path_, "S", "A"), std::nullopt);
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFileAndLeavesItAsItWas)
{
    WriteTextFile(path_, "[S]\nA=1\n");
    struct Case {
        const char* label;
        std::string section;
        std::string key;
        std::string value;
    };
    // Each case would add a line, split one, or make a key read as a comment, a header or a
    // different key. All must fail before anything is written.
    const Case cases[] = {
        {"line break in value", "S", "A", "x\ny=z"},
        {"carriage return in value", "S", "A", "x\r"},
        {"equals in key", "S", "A=B", "1"},
        {"bracket in section", "S]x", "A", "1"},
        {"empty key", "S", "", "1"},
        {"empty section", "", "A", "1"},
        {"key that reads as a comment", "S", ";A", "1"},
        {"key that reads as a header", "S", "[A", "1"},
        {"blanks around key", "S", " A", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(IniFile::WriteValue(path_, c.section, c.key, c.value)) << c.label;
    EXPECT_EQ(ReadTextFile(path_), "[S]\nA=1\n");
}

TEST_F(IniFileTest, AFileTooLargeToReadIsNeverReplaced)
{
    // The file is kMaxFileBytes plus 8 bytes, more than can be read. Writing and deleting must
    // both refuse and leave it whole rather than replace it with a partial copy.
    const std::string large = "[S]\nA=1\n" + std::string(IniFile::kMaxFileBytes, ';');
    WriteTextFile(path_, large);
    EXPECT_FALSE(IniFile::WriteValue(path_, "S", "B", "2"));
    EXPECT_FALSE(IniFile::DeleteValue(path_, "S", "A"));
    EXPECT_EQ(ReadTextFile(path_).size(), large.size());
}

TEST_F(IniFileTest, WritesLeaveNoTemporaryFilesBehind)
{
    // Five atomic writes, after which the settings folder must hold only the INI file and no
    // leftover temporary files.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(IniFile::WriteValue(path_, "S", "K" + std::to_string(i), std::to_string(i)));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace DarIdadod::Platform
