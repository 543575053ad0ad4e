// Navigation and search with the real companion and a paired phone.

#include "CompanionFixture.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

class FilesTest : public CompanionFixture {};

RemoteMessage Request(const std::string& command, const Controller::TextMap& params)
{
    RemoteMessage request;
    request.SetCommand(command);
    request.SetField("targetapp", "kivplayer");
    for (const auto& [name, value] : params)
        request.SetParam(name, value);
    return request;
}

// The next message with the command; others (the players' presence) are passed over.
RemoteMessage ReadCommand(TestPhone& phone, const std::string& command)
{
    // Each pass waits up to 15000 ms for one frame. A missing frame or one that fails to parse
    // leaves the command empty, which is returned, so a silent companion ends the loop instead of
    // hanging.
    for (;;) {
        RemoteMessage message;
        if (auto frame = phone.ReadFrame(15000))
            message.Parse(frame->payload);
        if (message.Command().empty() || message.Command() == command)
            return message;
    }
}

TEST_F(FilesTest, PhoneBrowsesItsVideosAndSearchesThem)
{
    // Four bytes of content, so the search result below must report a filesize of "4".
    WriteTextFile(home.File("Videos/Holiday/holiday clip.mp4"), "1234");
    StartCompanion();
    auto phone = PairedPhone({"phone-udid-1", "Test Phone", "android", "1.0"});

    ASSERT_TRUE(phone->SendText(Request("navi", {{"root", "$(default)"}}).Serialize()));
    const RemoteMessage listing = ReadCommand(*phone, "navi");
    EXPECT_EQ(listing.Command(), "navi");
    EXPECT_EQ(listing.GetParam("naviroot"), "$(video)");
    // The Holiday folder is the second of the two entries, and its rpath is relative to the
    // "$(video)" root.
    EXPECT_EQ(listing.GetParam("totalcount"), "2");
    const auto files = listing.GetParamRecordList("files").value_or(Controller::RecordList{});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].at("filename"), "Holiday");
    EXPECT_EQ(files[1].at("rpath"), "/Holiday");

    // The upper-case "CLIP" is expected to find "holiday clip.mp4", so the search must ignore
    // case.
    ASSERT_TRUE(phone->SendText(Request("search", {{"searchid", "1"}, {"type", "video"}, {"root", "$(video)"},
                                                   {"rpath", "\\"}, {"searchword", "CLIP"}})
                                    .Serialize()));
    const RemoteMessage found = ReadCommand(*phone, "search");
    // A "moredata" of "y" means another "search" message follows. The last one, read below,
    // carries "n" and closes the results.
    EXPECT_EQ(found.GetParam("moredata"), "y");
    const auto matches = found.GetParamRecordList("files").value_or(Controller::RecordList{});
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].at("rpath"), "/Holiday/holiday clip.mp4");
    EXPECT_EQ(matches[0].at("filesize"), "4");
    EXPECT_EQ(ReadCommand(*phone, "search").GetParam("moredata"), "n");
}

}  // namespace
}  // namespace DarIdadod::Test
