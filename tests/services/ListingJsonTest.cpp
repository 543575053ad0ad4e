/*
 * Checks that SerializeListing, given a command, top-level fields, params and a named list of file
 * entries, gives exactly the text a RemoteMessage gives when the same parts are set one by one and
 * the entries are converted with ToRecord.
 */
#include "services/ListingJson.h"

#include <gtest/gtest.h>

namespace DarIdadod::Controller {
namespace {

// The direct writer must give the very bytes of the message writer.
TEST(ListingJsonTest, WritesWhatRemoteMessageWrites)
{
    std::string controls;
    for (int c = 1; c < 0x20; ++c)
        controls += static_cast<char>(c);
    // The entries hold quotes, backslashes, every control byte from 1 to 0x1F, 0x7f and non-ASCII
    // bytes, so any difference in escaping between the two writers shows up.
    const FileEntryList entries = {
        {"a \"quoted\" \\ name", "12", "file", "/x/a", "$(drive)", "/x/a"},
        {"..", "0", "dots", "", "$(root)", "\\"},
        {controls + "\x7f/\xed\x9c\xb4\xea\xb0\x80", "", "folder", "p", "", "last"},
    };
    // These field names sort before and after "cmd", so the order of members must match as well.
    const TextMap fields = {{"targetapp", "kivplayer"}, {"aaa", "before cmd"}, {"zzz", "after"}};
    const TextMap params = {{"type", "all"}, {"totalcount", "3"}, {"a", "first"}, {"navirpath", "\\"}};

    RemoteMessage message;
    message.SetCommand("navi");
    for (const auto& [name, value] : fields)
        message.SetField(name, value);
    for (const auto& [name, value] : params)
        message.SetParam(name, value);
    RecordList records;
    for (const _FileEntry& entry : entries)
        records.push_back(ToRecord(entry));
    message.SetParamRecordList("files", records);
    EXPECT_EQ(SerializeListing({"navi", fields, params, "files", &entries}), message.Serialize());

    // An empty list with no fields or params must match too.
    const FileEntryList none;
    RemoteMessage bare;
    bare.SetCommand("search");
    EXPECT_EQ(SerializeListing({"search", {}, {}, "files", &none}), bare.Serialize());
}

}  // namespace
}  // namespace DarIdadod::Controller
