/*
 * Tests the helpers of platform/Files.h. FolderWriteProblem and FileWriteProblem return the
 * system's error text for a failed write, or "" when writing would work. WriteFileAtomically
 * replaces a file's content through a symbolic link and keeps its mode. CopyFileIfAbsent copies
 * only to a missing destination, ReadFileBytes reads at most a limit and only from regular files,
 * and JoinPath and ParentFolder join and split paths.
 */
#include "platform/Files.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Platform {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

namespace fs = std::filesystem;

TEST(FilesTest, WriteProblemsGiveTheSystemsReason)
{
    TempHome home;
    WriteTextFile(home.File("plain"), "x");
    fs::create_directories(home.File("folder"));
    const struct {
        const char* label;
        std::string folder;
        std::string problem;
    } folders[] = {
        {"a writable folder", home.File("folder"), ""},
        {"a file where the folder should be", home.File("plain/sub"), "Not a directory"},
        {"a missing folder", home.File("missing"), "No such file or directory"},
    };
    for (const auto& c : folders)
        EXPECT_EQ(FolderWriteProblem(c.folder), c.problem) << c.label;
    // Probing a writable folder must leave nothing behind in it.
    EXPECT_TRUE(fs::is_empty(home.File("folder"))) << "the probe is removed again";

    EXPECT_EQ(FileWriteProblem(home.File("plain")), "");
    // A file that does not exist yet is writable as long as its folder is.
    EXPECT_EQ(FileWriteProblem(home.File("missing.sqlite")), "") << "a file yet to be made is no problem";
    EXPECT_EQ(FileWriteProblem(home.File("folder")), "Is a directory");

    // Root writes anywhere, so only another user sees a read-only folder.
    if (::geteuid() != 0) {
        ::chmod(home.File("folder").c_str(), 0500);
        // With mode 0500 the owner can read and enter the folder but not write it. Mode 0700 is
        // restored afterwards so the TempHome can be removed.
        EXPECT_EQ(FolderWriteProblem(home.File("folder")), "Permission denied");
        ::chmod(home.File("folder").c_str(), 0700);
    }
}

TEST(FilesTest, AtomicWritesKeepModeAndFollowLinks)
{
    TempHome home;
    const std::string target = home.File("dotfiles/registry.ini");
    WriteTextFile(target, "old");
    ::chmod(target.c_str(), 0640);
    const std::string link = home.File("config/registry.ini");
    fs::create_directories(home.File("config"));
    fs::create_symlink(target, link);

    // Writing through the link must change the target, leave the link in place and keep the
    // target's 0640 mode.
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadTextFile(target), "new");
    struct stat info{};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A folder at the path is refused and left a folder.
    EXPECT_FALSE(WriteFileAtomically(home.File("config"), "x")) << "a folder is never replaced";
    EXPECT_TRUE(fs::is_directory(home.File("config")));
}

TEST(FilesTest, CopyNeverOverwrites)
{
    TempHome home;
    WriteTextFile(home.File("a"), "source");
    WriteTextFile(home.File("b"), "kept");
    // An existing destination makes the copy fail and keeps its content; a missing source fails
    // and creates nothing.
    EXPECT_FALSE(CopyFileIfAbsent(home.File("a"), home.File("b")));
    EXPECT_EQ(ReadTextFile(home.File("b")), "kept");
    EXPECT_TRUE(CopyFileIfAbsent(home.File("a"), home.File("c")));
    EXPECT_EQ(ReadTextFile(home.File("c")), "source");
    EXPECT_FALSE(CopyFileIfAbsent(home.File("missing"), home.File("d")));
    EXPECT_FALSE(fs::exists(home.File("d")));
}

TEST(FilesTest, ReadsOnlyRegularFilesAndAtMostTheLimit)
{
    TempHome home;
    WriteTextFile(home.File("f"), "0123456789");
    EXPECT_EQ(ReadFileBytes(home.File("f"), 4), "0123");
    EXPECT_EQ(ReadFileBytes(home.File("f"), 100), "0123456789");
    ASSERT_EQ(::mkfifo(home.File("fifo").c_str(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer, so anything but a regular file,
    // including a folder, gives nullopt.
    EXPECT_EQ(ReadFileBytes(home.File("fifo"), 100), std::nullopt) << "a FIFO must not block the reader";
    EXPECT_EQ(ReadFileBytes(home.Path(), 100), std::nullopt);
}

TEST(FilesTest, PathsJoinWithOneSeparator)
{
    // A separator on both sides still yields a single one. The parent of "/a" is "/", and the
    // parent of a bare relative name is ".".
    EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b/c"), "/a/b/c");
    EXPECT_EQ(ParentFolder("/a/b"), "/a");
    EXPECT_EQ(ParentFolder("/a"), "/");
    EXPECT_EQ(ParentFolder("a"), ".");
}

}  // namespace
}  // namespace DarIdadod::Platform
