// Navigation and search through the controller, with a session whose host
// keeps what is sent to the phone, over a folder tree in a temporary home.

#include "RecordingHost.h"

#include "controller/DarIdadodController.h"
#include "platform/Text.h"
#include "platform/WireNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

namespace DarIdadod::Controller {
namespace {

using Platform::NameFromWire;
using Platform::NameToWire;
using Test::RecordingHost;
using Test::TempHome;
using Test::WriteTextFile;
namespace fs = std::filesystem;

// Filenames of the "files" records in reply order. The result is empty when the reply has no such
// list.
std::vector<std::string> Names(const RemoteMessage& reply)
{
    std::vector<std::string> names;
    for (const TextMap& entry : reply.GetParamRecordList("files").value_or(RecordList{}))
        names.push_back(entry.at("filename"));
    return names;
}

// Taken by value, so the caller's vector is left as it is; used where directory listing order must
// not matter.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The first record with that filename, or an empty map, which the tests use to assert that an
// entry is absent.
TextMap EntryNamed(const RemoteMessage& reply, const std::string& name)
{
    for (const TextMap& entry : reply.GetParamRecordList("files").value_or(RecordList{})) {
        if (entry.at("filename") == name)
            return entry;
    }
    return {};
}

// In navi replies the first record is the ".." entry that points at the parent folder.
TextMap ParentOf(const RemoteMessage& reply)
{
    const RecordList files = reply.GetParamRecordList("files").value_or(RecordList{});
    return files.empty() ? TextMap{} : files.front();
}

// The newest path-log row of the phone for the player: root and rpath.
std::pair<std::string, std::string> StoredLastPath(const std::string& databasePath, const std::string& app)
{
    // A pair of empty strings is returned when the database cannot be opened or holds no row for
    // the app.
    std::pair<std::string, std::string> row;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The newest row by F_UpdateTime32 is the last folder logged for that app.
        sqlite3_prepare_v2(database,
                           "SELECT F_LastPathRoot, F_LastPathRPath FROM T_PathLog WHERE F_AppName = ? "
                           "ORDER BY F_UpdateTime32 DESC LIMIT 1",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, app.c_str(), -1, SQLITE_TRANSIENT);
        // The statement check covers a failed prepare, which leaves the statement null.
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            row.first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            row.second = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return row;
}

// Builds a Videos tree with a sized file, an upper-case caption, a file without extension, a
// hidden file and a subfolder, plus an empty Music folder. It then starts the controller on a
// database in the temporary home and opens one session through the recording host.
class ControllerFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteTextFile(videos + "/a.mp4", "12345");
        WriteTextFile(videos + "/b.SRT", "1");
        WriteTextFile(videos + "/notes", "no extension");
        // Dot-files are left out of listings, which is why the reply below counts five entries and
        // not six.
        WriteTextFile(videos + "/.hidden.mp4", "");
        WriteTextFile(videos + "/Holiday/clip.mp4", "");
        fs::create_directories(home.File("Music"));
        // Start returns 0 on success, and ASSERT keeps a failed start from reaching the session
        // calls.
        ASSERT_EQ(controller.Start(databasePath), 0);
        host.SetSessionInfo({"phone-1", "Phone", "android", "1.0"});
        controller.OnSessionStarted(&host);
    }

    void TearDown() override
    {
        // The host is released first so that a message it still holds is let through before the
        // session ends and the controller stops.
        host.Release();
        controller.OnSessionEnded(&host);
        controller.Stop();
    }

    void Send(const std::string& command, const TextMap& params, const std::string& targetapp = "kivplayer")
    {
        RemoteMessage request;
        request.SetCommand(command);
        // An empty targetapp leaves the field out entirely, which is how the tests send requests
        // that must go unanswered.
        if (!targetapp.empty())
            request.SetField("targetapp", targetapp);
        for (const auto& [name, value] : params)
            request.SetParam(name, value);
        controller.OnMessage(1, request.Serialize(), &host);
    }

    // Navigation answers on the receiving thread: the reply is queued on return.
    RemoteMessage Navi(const TextMap& params, const std::string& targetapp = "kivplayer")
    {
        // The count is taken before sending, so the wait returns the first message after this
        // request.
        const std::size_t seen = host.Texts().size();
        Send("navi", params, targetapp);
        return host.WaitForMessageAfter(seen);
    }

    // True when the request was answered with nothing: a ping sent after it
    // gets the first reply.
    bool NothingAnswers(const std::string& command, const TextMap& params, const std::string& targetapp)
    {
        const std::size_t seen = host.Texts().size();
        Send(command, params, targetapp);
        // Replies keep request order, so if the first message after `seen` is the pong, the
        // request before it produced nothing.
        Send("ping", {{"pingid", "after"}}, "daridadod");
        return host.WaitForMessageAfter(seen).Command() == "pong";
    }

    // Every message from the one after `seen` up to the closing one of the search.
    std::vector<RemoteMessage> SearchMessagesAfter(std::size_t seen)
    {
        std::vector<RemoteMessage> messages;
        for (;;) {
            RemoteMessage message = host.WaitForMessageAfter(seen + messages.size());
            messages.push_back(message);
            // A run ends at an empty command, at a searchcancel, or at the message whose moredata
            // is "n".
            if (message.Command().empty() || message.Command() == "searchcancel"
                || message.GetParam("moredata") == "n")
                return messages;
        }
    }

    TempHome home;
    // These are built from `home`, so they must be declared after it.
    std::string videos = home.File("Videos");
    std::string databasePath = home.File("daridadod.sqlite");
    RecordingHost host{nullptr};
    CDarIdadodController controller{std::string(64, 'a')};
};

TEST_F(ControllerFilesTest, DefaultRootOpensVideosUntilThePathLogNamesAFolder)
{
    const RemoteMessage first = Navi({{"root", "$(default)"}});
    EXPECT_EQ(first.GetField("targetapp"), "kivplayer");
    EXPECT_EQ(first.GetParam("naviroot"), "$(video)");
    EXPECT_EQ(first.GetParam("navirpath"), "\\");
    EXPECT_EQ(first.GetParam("searchable"), "y");
    EXPECT_EQ(first.GetParam("type"), "all");
    // The parent of the default folder is the virtual top folder $(root), with a backslash rpath.
    EXPECT_EQ(ParentOf(first), (TextMap{{"filename", ".."}, {"filesize", "0"}, {"filetype", "dots"},
                                        {"root", "$(root)"}, {"rpath", "\\"}}));
    EXPECT_EQ(Sorted(Names(first)), (std::vector<std::string>{"..", "Holiday", "a.mp4", "b.SRT", "notes"}));
    // The ".." entry counts too: four listed names plus the parent make 5.
    EXPECT_EQ(first.GetParam("totalcount"), "5");
    // filesize is the byte count ("12345" is 5 bytes), ppath is the real path, and rpath is
    // relative to the root token with a leading slash.
    EXPECT_EQ(EntryNamed(first, "a.mp4"),
              (TextMap{{"filename", "a.mp4"}, {"filesize", "5"}, {"filetype", "file"}, {"ppath", videos + "/a.mp4"},
                       {"root", "$(video)"}, {"rpath", "/a.mp4"}}));
    const TextMap holiday = EntryNamed(first, "Holiday");
    EXPECT_EQ(holiday.at("filetype"), "folder");
    EXPECT_EQ(holiday.at("rpath"), "/Holiday");

    const RemoteMessage inside = Navi({{"root", "$(video)"}, {"rpath", holiday.at("rpath")}});
    EXPECT_EQ(Names(inside), (std::vector<std::string>{"..", "clip.mp4"}));
    EXPECT_EQ(ParentOf(inside).at("rpath"), "/");
    EXPECT_EQ(ParentOf(inside).at("root"), "$(video)");

    // With no root, the last folder visited is reopened, and that folder is also the newest row of
    // T_PathLog.
    const RemoteMessage again = Navi({});
    EXPECT_EQ(again.GetParam("naviroot"), "$(video)");
    EXPECT_EQ(again.GetParam("navirpath"), "/Holiday");
    EXPECT_EQ(StoredLastPath(databasePath, "kivplayer"), std::make_pair(std::string("$(video)"), std::string("/Holiday")));

    // The audio app's default root is $(music). Music is empty, so only ".." is counted.
    const RemoteMessage audio = Navi({{"root", "$(default)"}}, "kivaudio");
    EXPECT_EQ(audio.GetParam("naviroot"), "$(music)");
    EXPECT_EQ(audio.GetParam("totalcount"), "1");
}

TEST_F(ControllerFilesTest, ReservedFolderIsListedUnderDriveWithItsRealParent)
{
    const std::string films = home.File("Films");
    WriteTextFile(films + "/movie.mkv", "");
    controller.SetFolderOption("kivplayer", false, films);

    // The player's folder is set to Films, which lies under none of the known folders. Navigating
    // with no params then opens it under $(drive) with its absolute path, and the parent is the
    // home folder with a trailing slash.
    const RemoteMessage reply = Navi({});
    EXPECT_EQ(reply.GetParam("naviroot"), "$(drive)");
    EXPECT_EQ(reply.GetParam("navirpath"), films);
    EXPECT_EQ(ParentOf(reply).at("root"), "$(drive)");
    EXPECT_EQ(ParentOf(reply).at("rpath"), home.Path() + "/");
    EXPECT_EQ(EntryNamed(reply, "movie.mkv").at("rpath"), films + "/movie.mkv");
}

TEST_F(ControllerFilesTest, VanishedFolderFallsBackToThePlayersFolderAndIsLoggedAgain)
{
    fs::create_directories(videos + "/Old");
    EXPECT_EQ(Navi({{"root", "$(video)"}, {"rpath", "/Old"}}).GetParam("navirpath"), "/Old");
    fs::remove(videos + "/Old");

    // /Old was logged and then removed. The default falls back to the videos root, and that
    // fallback is written to the path log.
    const RemoteMessage reply = Navi({{"root", "$(default)"}});
    EXPECT_EQ(reply.GetParam("naviroot"), "$(video)");
    EXPECT_EQ(reply.GetParam("navirpath"), "\\");
    EXPECT_EQ(StoredLastPath(databasePath, "kivplayer"), std::make_pair(std::string("$(video)"), std::string("\\")));

    // A drive path that does not exist also falls back, here to the audio app's $(music).
    const RemoteMessage music = Navi({{"root", "$(drive)"}, {"rpath", home.File("gone")}}, "kivaudio");
    EXPECT_EQ(music.GetParam("naviroot"), "$(music)");
}

TEST_F(ControllerFilesTest, DriveRootAndTheVirtualFolders)
{
    // The filesystem root's parent is the virtual $(root). Below it, /tmp is listed with identical
    // ppath and rpath, and its parent is "/".
    const RemoteMessage root = Navi({{"root", "$(drive)"}, {"rpath", "/"}});
    EXPECT_EQ(root.GetParam("naviroot"), "$(drive)");
    EXPECT_EQ(ParentOf(root).at("root"), "$(root)");
    EXPECT_EQ(ParentOf(root).at("rpath"), "\\");
    const TextMap tmp = EntryNamed(root, "tmp");
    EXPECT_EQ(tmp.at("ppath"), "/tmp");
    EXPECT_EQ(tmp.at("rpath"), "/tmp");
    EXPECT_EQ(ParentOf(Navi({{"root", "$(drive)"}, {"rpath", "/tmp"}})).at("rpath"), "/");

    // $(root) is not searchable. It lists the drive entries (names starting with '/') first, then
    // the virtual folders, and Downloads only when that folder exists.
    const RemoteMessage top = Navi({{"root", "$(root)"}, {"rpath", "\\"}});
    EXPECT_EQ(top.GetParam("naviroot"), "$(root)");
    EXPECT_EQ(top.GetParam("navirpath"), "\\");
    EXPECT_EQ(top.GetParam("searchable"), "n");
    const RecordList entries = top.GetParamRecordList("files").value_or(RecordList{});
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), (TextMap{{"filename", "/"}, {"filesize", "0"}, {"filetype", "drive"}, {"ppath", "/"},
                                        {"root", "$(drive)"}, {"rpath", "/"}}));
    std::vector<std::string> names = Names(top);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with('/'); }),
                names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Public", "Video", "Music", "Desktop", "Documents"}))
        << "Downloads is left out while the folder does not exist";
    EXPECT_EQ(EntryNamed(top, "Video"), (TextMap{{"filename", "Video"}, {"filesize", "0"}, {"filetype", "folder"},
                                                 {"ppath", "$(video)"}, {"root", "$(video)"}, {"rpath", "\\"}}));

    fs::create_directories(home.File("Downloads"));
    fs::create_directories(home.File("Public/Downloads"));
    // Once Downloads exists it appears last among the top entries.
    EXPECT_EQ(Names(Navi({{"root", "$(root)"}})).back(), "Downloads");
    // $(public) lists its own virtual folders, and its parent is $(root).
    const RemoteMessage publicList = Navi({{"root", "$(public)"}, {"rpath", "\\"}});
    EXPECT_EQ(Names(publicList), (std::vector<std::string>{"..", "PublicVideo", "PublicMusic", "PublicDesktop",
                                                             "PublicDocuments", "PublicDownloads"}));
    EXPECT_EQ(ParentOf(publicList).at("root"), "$(root)");
    fs::create_directories(home.File("Public/Videos"));
    // Once Public/Videos exists, $(publicvideo) can be opened, and its parent is $(public).
    EXPECT_EQ(ParentOf(Navi({{"root", "$(publicvideo)"}, {"rpath", "\\"}})).at("root"), "$(public)");
}

// The type is matched without regard to case and echoed as sent. An unknown type such as
// "pictures" lists everything and is echoed as "all". Folders are listed under every filter.
TEST_F(ControllerFilesTest, TypeFiltersListMatchingFilesAndEveryFolder)
{
    struct Case {
        std::string type;
        std::string echoed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"VIDEO", "VIDEO", {"..", "Holiday", "a.mp4"}},
        {"caption", "caption", {"..", "Holiday", "b.SRT"}},
        {"audio", "audio", {"..", "Holiday"}},
        {"pictures", "all", {"..", "Holiday", "a.mp4", "b.SRT", "notes"}},
    };
    for (const Case& c : cases) {
        const RemoteMessage reply = Navi({{"root", "$(video)"}, {"rpath", "\\"}, {"type", c.type}});
        EXPECT_EQ(reply.GetParam("type"), c.echoed) << c.type;
        EXPECT_EQ(Sorted(Names(reply)), c.names) << c.type;
    }
}

TEST_F(ControllerFilesTest, BadRequestsGetMinusOneOrNoReply)
{
    struct Case {
        std::string root;
        std::string rpath;
    };
    const Case errors[] = {
        {"$(nothing)", "\\"},               // no such token
        {"$(video)", "/a.mp4"},             // a file
        {"$(drive)", "relative/path"},      // not absolute
        {"$(video)", std::string("/x\0y", 4)},  // a NUL cannot be in a path
        {"$(documents)", "\\"},             // does not exist, and a target without fallback
    };
    for (const Case& c : errors) {
        // $(documents) is sent for the target "other" because kivplayer would fall back to its own
        // folder instead of failing.
        const RemoteMessage reply = Navi({{"root", c.root}, {"rpath", c.rpath}}, c.root == "$(documents)" ? "other" : "kivplayer");
        EXPECT_EQ(reply.GetParam("totalcount"), "-1") << c.root << " " << c.rpath;
        // An error reply holds nothing but totalcount -1 and type all: no files and no navi
        // fields.
        EXPECT_EQ(reply.Params(), (TextMap{{"totalcount", "-1"}, {"type", "all"}})) << c.root << " " << c.rpath;
    }
    // A navi without targetapp, or a $(default) for a player with no default, gets no reply at
    // all.
    EXPECT_TRUE(NothingAnswers("navi", {{"root", "$(video)"}}, ""));
    EXPECT_TRUE(NothingAnswers("navi", {{"root", "$(default)"}}, "otherplayer"));
}

// ".." in an rpath is kept as written in navirpath, rpath and ppath, not collapsed. A path that
// ends at a file is refused with -1.
TEST_F(ControllerFilesTest, PathsAreResolvedAsPathsAndMustEndAtARealFolder)
{
    WriteTextFile(home.File("Music/song.mp3"), "");
    const RemoteMessage up = Navi({{"root", "$(video)"}, {"rpath", "/../Music"}});
    EXPECT_EQ(up.GetParam("navirpath"), "/../Music");
    EXPECT_EQ(EntryNamed(up, "song.mp3").at("rpath"), "/../Music/song.mp3");
    EXPECT_EQ(EntryNamed(up, "song.mp3").at("ppath"), videos + "/../Music/song.mp3");
    EXPECT_EQ(Navi({{"root", "$(video)"}, {"rpath", "/../Music/song.mp3"}}).GetParam("totalcount"), "-1");
}

TEST_F(ControllerFilesTest, LinksCountAsWhatTheyNameAndBadNamesTravelLosslessly)
{
    // Links to a folder and to a file, plus one pointing at nothing.
    fs::create_symlink(videos + "/Holiday", videos + "/HolidayLink");
    fs::create_symlink(videos + "/a.mp4", videos + "/link.mp4");
    fs::create_symlink(videos + "/nothing", videos + "/dangling.mp4");
    // Byte sequences that are not valid UTF-8, in a file name and in a folder name.
    const std::string badName = "bad\xff\xfe.mp4";
    WriteTextFile(videos + "/" + badName, "xy");
    WriteTextFile(videos + "/Bad\xc3(/inner.mp4", "");

    const RemoteMessage reply = Navi({{"root", "$(video)"}, {"rpath", "\\"}});
    const std::string text = host.Texts().back();
    bool wellFormed = false;
    // The whole serialized reply must convert cleanly, so bad names have to be encoded before they
    // go on the wire.
    Platform::Utf8ToUtf16(text, &wellFormed);
    EXPECT_TRUE(wellFormed) << "the reply must be valid UTF-8";

    EXPECT_EQ(EntryNamed(reply, "HolidayLink").at("filetype"), "folder");
    EXPECT_EQ(EntryNamed(reply, "link.mp4").at("filesize"), "5");
    // A link whose target is missing is left out of the listing.
    EXPECT_TRUE(EntryNamed(reply, "dangling.mp4").empty());
    const TextMap bad = EntryNamed(reply, NameToWire(badName));
    ASSERT_FALSE(bad.empty());
    EXPECT_EQ(bad.at("filesize"), "2");
    // NameFromWire turns the encoded ppath back into the exact original bytes.
    EXPECT_EQ(NameFromWire(bad.at("ppath")), videos + "/" + badName);

    const TextMap badFolder = EntryNamed(reply, NameToWire("Bad\xc3("));
    ASSERT_FALSE(badFolder.empty());
    // The encoded rpath of the badly named folder navigates into it.
    EXPECT_EQ(Names(Navi({{"root", "$(video)"}, {"rpath", badFolder.at("rpath")}})),
              (std::vector<std::string>{"..", "inner.mp4"}));
}

TEST_F(ControllerFilesTest, SearchSendsEachFolderBeforeItsSubfoldersThenCloses)
{
    WriteTextFile(videos + "/holiday at sea.mp4", "");
    WriteTextFile(videos + "/Holiday/Deep/old holiday.mkv", "");
    WriteTextFile(videos + "/Holiday/holiday.txt", "");
    WriteTextFile(videos + "/Holiday/holiday 2.mp4", "");
    WriteTextFile(videos + "/Other/HOLIDAY.avi", "");
    fs::create_directories(videos + "/Empty Holiday");
    // This link points back at Videos. If it were followed, the search would never end.
    fs::create_symlink(videos, videos + "/Holiday/Deep/loop");  // a circle, never followed

    const std::size_t seen = host.Texts().size();
    Send("search", {{"searchid", "s1"}, {"type", "video"}, {"root", "$(video)"}, {"rpath", "\\"},
                    {"searchword", "Holiday"}});
    const std::vector<RemoteMessage> messages = SearchMessagesAfter(seen);
    // Matches sit in Videos, Holiday, Holiday/Deep and Other. "Empty Holiday" matches by name but
    // holds no files, and folders are never results.
    ASSERT_EQ(messages.size(), 5u) << "four folders with matches, then the closing message";
    std::vector<std::string> order;
    for (const RemoteMessage& message : messages) {
        EXPECT_EQ(message.Command(), "search");
        EXPECT_EQ(message.GetField("targetapp"), "kivplayer");
        EXPECT_EQ(message.GetParam("searchid"), "s1");
        const RecordList files = message.GetParamRecordList("files").value_or(RecordList{});
        // totalcount in each batch is the number of files it carries.
        EXPECT_EQ(message.GetParam("totalcount"), std::to_string(files.size()));
        for (const TextMap& file : files) {
            EXPECT_EQ(file.at("filetype"), "file");
            EXPECT_EQ(file.at("root"), "$(video)");
            order.push_back(file.at("rpath"));
        }
    }
    EXPECT_EQ(order.front(), "/holiday at sea.mp4") << "the searched folder comes first";
    const auto at = [&](const std::string& rpath) { return std::find(order.begin(), order.end(), rpath) - order.begin(); };
    // The search goes down a folder's files before its subfolders, so Holiday's own match precedes
    // Deep's.
    EXPECT_LT(at("/Holiday/holiday 2.mp4"), at("/Holiday/Deep/old holiday.mkv")) << "a folder before its subfolders";
    EXPECT_EQ(Sorted(order), (std::vector<std::string>{"/Holiday/Deep/old holiday.mkv", "/Holiday/holiday 2.mp4",
                                                        "/Other/HOLIDAY.avi", "/holiday at sea.mp4"}))
        << "clip.mp4 does not contain the word; holiday.txt is no video";
    // The closing message carries no files, a zero count and moredata "n".
    EXPECT_EQ(messages.back().Params(),
              (TextMap{{"moredata", "n"}, {"searchid", "s1"}, {"totalcount", "0"}}));
}

TEST_F(ControllerFilesTest, SearchWordIgnoresCaseAndIncompleteRequestsCloseAtOnce)
{
    std::size_t seen = host.Texts().size();
    Send("search", {{"searchid", "s2"}, {"type", "all"}, {"root", "$(video)"}, {"rpath", "/Holiday"},
                    {"searchword", "MP4"}});
    // Within /Holiday only clip.mp4 exists, and "MP4" matches it regardless of case: one batch
    // plus the close.
    std::vector<RemoteMessage> messages = SearchMessagesAfter(seen);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Names(messages[0]), (std::vector<std::string>{"clip.mp4"}));

    const TextMap complete = {{"searchid", "s3"}, {"type", "all"}, {"root", "$(video)"}, {"rpath", "\\"},
                              {"searchword", "a"}};
    // Dropping any of these four params still gets an immediate close that echoes the searchid.
    for (const char* missing : {"type", "root", "rpath", "searchword"}) {
        TextMap params = complete;
        params.erase(missing);
        seen = host.Texts().size();
        Send("search", params);
        EXPECT_EQ(host.WaitForMessageAfter(seen).Serialize(),
                  "{\"cmd\":\"search\",\"param\":{\"moredata\":\"n\",\"searchid\":\"s3\",\"totalcount\":\"0\"},"
                  "\"targetapp\":\"kivplayer\"}\n")
            << "without " << missing;
    }
    TextMap withoutId = complete;
    withoutId.erase("searchid");
    // Without a searchid or a targetapp, a search gets no reply at all.
    EXPECT_TRUE(NothingAnswers("search", withoutId, "kivplayer"));
    EXPECT_TRUE(NothingAnswers("search", complete, ""));

    // Virtual folders cannot be searched: just the closing message.
    seen = host.Texts().size();
    // Only the closing message comes back.
    Send("search", {{"searchid", "s4"}, {"type", "all"}, {"root", "$(root)"}, {"rpath", "\\"}, {"searchword", "a"}});
    EXPECT_EQ(host.WaitForMessageAfter(seen).GetParam("moredata"), "n");
}

TEST_F(ControllerFilesTest, SearchStopsOnCancelWithItsIdOrOnANewSearch)
{
    // Twenty subfolders give the search many batches, so it is still running when it is cancelled.
    for (int i = 0; i < 20; ++i)
        WriteTextFile(videos + "/Many/F" + std::to_string(i) + "/match.mp4", "");
    const TextMap search = {{"searchid", "s5"}, {"type", "all"}, {"root", "$(video)"}, {"rpath", "/Many"},
                            {"searchword", "match"}};

    // The first batch of matches is held inside the session's queue.
    host.HoldCommand("search");
    std::size_t seen = host.Texts().size();
    Send("search", search);
    ASSERT_TRUE(host.WaitUntilHolding());
    // A cancel naming another id is ignored and gets no reply.
    EXPECT_TRUE(NothingAnswers("searchcancel", {{"searchid", "other"}}, "kivplayer"));
    Send("searchcancel", {{"searchid", "s5"}});
    host.Release();
    // The held batch, the pong, then the end: the search stopped within one item.
    std::vector<RemoteMessage> messages = host.WaitForMessages(seen + 3);
    ASSERT_EQ(messages.size(), seen + 3);
    EXPECT_EQ(messages[seen].GetParam("moredata"), "y");
    EXPECT_EQ(messages[seen + 1].Command(), "pong");
    // The cancel is answered with a searchcancel echoing the id and no "moredata n" close.
    EXPECT_EQ(messages[seen + 2].Serialize(),
              "{\"cmd\":\"searchcancel\",\"param\":{\"searchid\":\"s5\"},\"targetapp\":\"kivplayer\"}\n");

    // A new search while one is held: the held one is cancelled; the new
    // request, which it could not wait for, is dropped.
    host.HoldCommand("search");
    seen = host.Texts().size();
    Send("search", search);
    ASSERT_TRUE(host.WaitUntilHolding());
    TextMap second = search;
    second["searchid"] = "s6";
    Send("search", second);
    host.Release();
    // Reading starts after the held batch and ends at the searchcancel for s5.
    messages = SearchMessagesAfter(seen + 1);
    EXPECT_EQ(messages.back().Command(), "searchcancel");
    EXPECT_EQ(messages.back().GetParam("searchid"), "s5");
    // The s6 request produced nothing: the first reply after this point is the pong.
    EXPECT_TRUE(NothingAnswers("ping", {}, "daridadod")) << "and nothing more comes";

    // Nothing held: the new search ends the first (at once, or it was
    // already done) and runs to its end.
    seen = host.Texts().size();
    Send("search", search);
    Send("search", second);
    std::size_t at = seen;
    RemoteMessage last;
    // Runs of search messages are read until one closes s6. s5 may end with a searchcancel or with
    // its normal close first. An empty command also ends the loop, and the moredata check then
    // fails.
    do {
        messages = SearchMessagesAfter(at);
        at += messages.size();
        last = messages.back();
    } while (!last.Command().empty() && last.GetParam("searchid") != "s6");
    EXPECT_EQ(last.GetParam("moredata"), "n");
}

TEST_F(ControllerFilesTest, StopCancelsARunningSearch)
{
    WriteTextFile(videos + "/Many/F1/match.mp4", "");
    WriteTextFile(videos + "/Many/F2/match.mp4", "");
    host.HoldCommand("search");
    const std::size_t seen = host.Texts().size();
    Send("search", {{"searchid", "s7"}, {"type", "all"}, {"root", "$(video)"}, {"rpath", "/Many"}, {"searchword", "m"}});
    ASSERT_TRUE(host.WaitUntilHolding());
    // Stopping the controller while a batch is held ends the search, so the run closes with a
    // searchcancel.
    controller.Stop();
    host.Release();
    const std::vector<RemoteMessage> messages = SearchMessagesAfter(seen + 1);
    EXPECT_EQ(messages.back().Command(), "searchcancel");
}

}  // namespace
}  // namespace DarIdadod::Controller
