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
    const RecordList records = {
        {{"filename", "a \"quoted\" \\ name"}, {"filesize", "12"}, {"rpath", "/x/y"}},
        {},
        {{"filename", controls + "\x7f/\xed\x9c\xb4\xea\xb0\x80"}, {"a", ""}, {"zz", "last"}},
    };
    const TextMap fields = {{"targetapp", "kivplayer"}, {"aaa", "before cmd"}, {"zzz", "after"}};
    const TextMap params = {{"type", "all"}, {"totalcount", "3"}, {"a", "first"}, {"navirpath", "\\"}};

    RemoteMessage message;
    message.SetCommand("navi");
    for (const auto& [name, value] : fields)
        message.SetField(name, value);
    for (const auto& [name, value] : params)
        message.SetParam(name, value);
    message.SetParamRecordList("files", records);
    EXPECT_EQ(SerializeListing({"navi", fields, params, "files", &records}), message.Serialize());

    const RecordList none = {{}};
    RemoteMessage bare;
    bare.SetCommand("search");
    bare.SetParamRecordList("files", none);
    EXPECT_EQ(SerializeListing({"search", {}, {}, "files", &none}), bare.Serialize());
}

}  // namespace
}  // namespace DarIdadod::Controller
