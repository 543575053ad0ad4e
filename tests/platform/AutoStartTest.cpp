/*
 * Tests AutoStart, which switches starting at login on and off through a desktop entry under
 * .config/autostart in the TempHome. Enable writes the entry with an Exec line built by ExecValue,
 * and Disable deletes the entry. IsEnabled reads the entry back and counts it as enabled only if
 * its Exec is present and non-empty and it is not Hidden=true.
 */
#include "platform/AutoStart.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DarIdadod::Platform {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

TEST(AutoStartTest, EnableWritesTheEntryAndDisableRemovesIt)
{
    TempHome home;
    EXPECT_EQ(AutoStart::EntryPath(), home.File(".config/autostart/daridadod2.desktop"));
    EXPECT_FALSE(AutoStart::IsEnabled());

    // Enable takes the program path and one argument; the path is quoted in the Exec line and the
    // argument is not.
    ASSERT_TRUE(AutoStart::Enable("/opt/daridadod2/bin/daridadod2", "/tray"));
    EXPECT_TRUE(AutoStart::IsEnabled());
    EXPECT_EQ(ReadTextFile(AutoStart::EntryPath()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=DarIdadod2\n"
              "Exec=\"/opt/daridadod2/bin/daridadod2\" /tray\n"
              "Icon=daridadod2\n"
              "Terminal=false\n");

    ASSERT_TRUE(AutoStart::Disable());
    EXPECT_FALSE(std::filesystem::exists(AutoStart::EntryPath()));
    EXPECT_FALSE(AutoStart::IsEnabled());
    // Disable reports success even when there is no entry to remove.
    EXPECT_TRUE(AutoStart::Disable()) << "turning off an absent entry is success";
}

TEST(AutoStartTest, ExecQuotesAndEscapesThePath)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Inside the quotes, each '"', '$', '`' and '\' gets a backslash, and that backslash is
    // doubled again as the entry's string escaping. So '"' becomes \\" and '\' becomes four
    // backslashes. A '%' is doubled, and a line break becomes the two characters \n.
    const Case cases[] = {
        {"/usr/bin/daridadod2", R"("/usr/bin/daridadod2" /tray)"},
        {"/home/a b/daridadod2", R"("/home/a b/daridadod2" /tray)"},
        {"/x/\"q\"/$HOME/`c`/100%/d\\e", R"("/x/\\"q\\"/\\$HOME/\\`c\\`/100%%/d\\\\e" /tray)"},
        {"/x/line\nbreak", R"("/x/line\nbreak" /tray)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoStart::ExecValue(c.path, "/tray"), c.expected) << c.path;
}

TEST(AutoStartTest, EntriesTheDesktopWouldNotStartAreNotEnabled)
{
    TempHome home;
    // An empty Exec, no Exec at all, Hidden=true and unparsable bytes each mean the desktop would
    // not start the program.
    const char* entries[] = {
        "[Desktop Entry]\nType=Application\nExec=\n",
        "[Desktop Entry]\nType=Application\n",
        "[Desktop Entry]\nExec=\"/usr/bin/daridadod2\" /tray\nHidden=true\n",
        "\x7f\x45LF garbage",
    };
    for (const char* entry : entries) {
        WriteTextFile(AutoStart::EntryPath(), entry);
        EXPECT_FALSE(AutoStart::IsEnabled()) << entry;
    }
    // Neither Type nor a quoted path is required, and Hidden=false does not hide the entry.
    WriteTextFile(AutoStart::EntryPath(), "[Desktop Entry]\nExec=daridadod2\nHidden=false\n");
    EXPECT_TRUE(AutoStart::IsEnabled());
}

}  // namespace
}  // namespace DarIdadod::Platform
