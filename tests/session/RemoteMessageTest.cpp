/*
 * Checks the JSON command message. Parsing keeps the command, string top-level fields, and, under
 * param, strings, string lists and lists of records holding string values. It refuses any text
 * without a non-empty string cmd, and any text nested too deep. Serializing writes compact JSON
 * with sorted keys, drops empty entries and adds a trailing newline, or writes nothing when there
 * is no command. SetField keeps a field's first value, while SetParam overwrites only when asked,
 * and serialized text parses back to the same text.
 */
#include "session/RemoteMessage.h"

#include "platform/JsonText.h"

#include <gtest/gtest.h>

namespace DarIdadod::Controller {
namespace {

TEST(RemoteMessageTest, ParseTakesStringsListsAndRecordsAndDropsTheRest)
{
    RemoteMessage message;
    ASSERT_TRUE(message.Parse(
        R"({"cmd":"x","param":{"a":"1","b":["p","q"],"c":[{"k":"v","n":5}],"d":7},"targetapp":"kivaudio","z":3})"));
    EXPECT_EQ(message.Command(), "x");
    EXPECT_EQ(message.GetField("targetapp"), "kivaudio");
    EXPECT_EQ(message.GetField("z"), std::nullopt);
    EXPECT_EQ(message.GetParam("a"), "1");
    EXPECT_EQ(message.GetParam("d"), std::nullopt);
    EXPECT_EQ(message.GetParamList("b"), (TextList{"p", "q"}));
    // The record keeps its string k and loses the number n.
    EXPECT_EQ(message.GetParamRecordList("c"), (RecordList{{{"k", "v"}}}));
}

TEST(RemoteMessageTest, ParseMixedArrayKeepsStringsAndRecordsApart)
{
    RemoteMessage message;
    // Each element goes to the list of its own kind. null and 3 go to neither, and neither do the
    // records left empty: {} and {"n":2} once its number is dropped.
    ASSERT_TRUE(message.Parse(R"({"cmd":"x","param":{"m":["s",{"a":"1"},{},null,{"n":2},3]}})"));
    EXPECT_EQ(message.GetParamList("m"), (TextList{"s"}));
    EXPECT_EQ(message.GetParamRecordList("m"), (RecordList{{{"a", "1"}}}));
}

TEST(RemoteMessageTest, ParseRefusesWhatIsNotACommand)
{
    const char* refused[] = {
        R"({"cmd":""})", R"({"cmd":5})", "[1,2]", "null", "\"cmd\"", "", "{", "not json", R"({"param":{"a":"1"}})",
    };
    for (const char* text : refused) {
        RemoteMessage message;
        // A leftover command shows whether a refused parse clears what the message held.
        message.SetCommand("left over");
        EXPECT_FALSE(message.Parse(text)) << text;
        // Only texts that open an object with a quoted key must leave the command empty; for the
        // others the test accepts either state.
        if (std::string(text).starts_with("{\"")) {
            EXPECT_TRUE(message.Command().empty()) << text;
        }
    }
}

std::string NestedArrays(int depth)
{
    // For depth 2 this gives {"cmd":"x","param":{"a":[[]]}}.
    return R"({"cmd":"x","param":{"a":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

TEST(RemoteMessageTest, ParseRefusesDeepNestingWithoutThrowing)
{
    // Real messages nest a few levels; a peer's 2 KB frame must not decide
    // how deep the reader recurses, nor escape it as an exception.
    RemoteMessage message;
    // Sixteen levels of arrays still parse; the empty nested value simply keeps nothing.
    EXPECT_TRUE(message.Parse(NestedArrays(16)));
    for (int depth : {Platform::kMaxJsonNesting + 1, 1001, 100000}) {
        // One level past the limit, and far past it, must give false rather than throw.
        EXPECT_FALSE(message.Parse(NestedArrays(depth))) << depth;
        // A bare run of '{' is both too deep and unterminated.
        EXPECT_FALSE(message.Parse(std::string(depth, '{'))) << depth;
    }
}

TEST(RemoteMessageTest, SerializeIsCompactSortedAndEndsWithNewline)
{
    struct Case {
        const char* label;
        RemoteMessage message;
        const char* expected;
    };
    // Fills a fresh message through a lambda so the cases array can hold finished messages.
    auto make = [](auto fill) {
        RemoteMessage message;
        fill(message);
        return message;
    };
    const Case cases[] = {
        {"pong",
         make([](RemoteMessage& m) {
             m.SetCommand("pong");
             m.SetField("targetapp", "daridadod");
             m.SetParam("pingid", "12");
         }),
         "{\"cmd\":\"pong\",\"param\":{\"pingid\":\"12\"},\"targetapp\":\"daridadod\"}\n"},
        {"no command", make([](RemoteMessage& m) { m.SetField("a", "b"); }), ""},
        {"empty containers are not written",
         make([](RemoteMessage& m) {
             m.SetCommand("x");
             // A list of empty strings, a list holding one empty record, an empty object and an
             // empty field list all write nothing, leaving only cmd.
             m.SetParamList("l", {"", ""});
             m.SetParamRecordList("r", {{}});
             m.SetParamObject("o", {});
             m.SetFieldList("f", {});
         }),
         "{\"cmd\":\"x\"}\n"},
        {"all kinds",
         make([](RemoteMessage& m) {
             m.SetCommand("login");
             // The empty address is dropped, leaving two entries in the written list.
             m.SetFieldList("ipv4list", {"10.0.0.1", "", "10.0.0.2"});
             m.SetParamObject("obj", {{"b", "2"}, {"a", "1"}});
             m.SetParamRecordList("recs", {{{"k", "v"}}, {}});
             // Upper-case Z sorts before obj and recs, so keys are ordered by byte value.
             m.SetParamList("Z", {"z"});
         }),
         "{\"cmd\":\"login\",\"ipv4list\":[\"10.0.0.1\",\"10.0.0.2\"],"
         "\"param\":{\"Z\":[\"z\"],\"obj\":{\"a\":\"1\",\"b\":\"2\"},\"recs\":[{\"k\":\"v\"}]}}\n"},
        {"UTF-8 names stay bytes; quotes and control characters are escaped",
         make([](RemoteMessage& m) {
             m.SetCommand("navi");
             m.SetParam("filename", "\xed\x95\x9c\xea\xb8\x80 \"q\"\\\n\t\x01.mp4");
         }),
         "{\"cmd\":\"navi\",\"param\":{\"filename\":\"\xed\x95\x9c\xea\xb8\x80 \\\"q\\\"\\\\\\n\\t\\u0001.mp4\"}}\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message.Serialize(), c.expected) << c.label;
}

TEST(RemoteMessageTest, FirstFieldStaysAndOverwriteKeepsTheLastParam)
{
    RemoteMessage message;
    message.SetCommand("x");
    message.SetField("name", "first");
    // The second SetField for the same name changes nothing.
    message.SetField("name", "second");
    message.SetParam("p", "first");
    message.SetParam("p", "second");
    // With the third argument true, SetParam overwrites: q ends as "second" while p stays "first".
    message.SetParam("q", "first", true);
    message.SetParam("q", "second", true);
    // An empty field name and an empty command are ignored, so Fields() still holds only name and
    // the command stays x.
    message.SetField("", "");
    message.SetCommand("");
    EXPECT_EQ(message.GetField("name"), "first");
    EXPECT_EQ(message.GetParam("p"), "first");
    EXPECT_EQ(message.GetParam("q"), "second");
    EXPECT_EQ(message.Command(), "x");
    EXPECT_EQ(message.Fields().size(), 1u);
}

TEST(RemoteMessageTest, SerializedTextParsesBackToTheSameMessage)
{
    RemoteMessage message;
    message.SetCommand("login");
    // The code is stored as the text field resultcode, which reads back as "3" after parsing.
    message.SetResultCode(kLoginNeedAuth);
    message.SetField("resultmsg", LoginResultMessage(kLoginNeedAuth));
    message.SetParam("name", "\xed\x95\x9c \"x\"");
    message.SetParamRecordList("list", {{{"a", "1"}, {"b", "2"}}});
    RemoteMessage parsed;
    ASSERT_TRUE(parsed.Parse(message.Serialize()));
    // Equal serialized texts show that the escaped name and the two-field record survive the round
    // trip.
    EXPECT_EQ(parsed.Serialize(), message.Serialize());
    EXPECT_EQ(parsed.GetField("resultcode"), "3");
}

TEST(RemoteMessageTest, LoginResultMessagesCoverExactlyEightCodes)
{
    EXPECT_EQ(LoginResultMessage(0), "OK");
    EXPECT_EQ(LoginResultMessage(5), "No More Connect");
    EXPECT_EQ(LoginResultMessage(6), "Not Support Protocol Ver");
    EXPECT_EQ(LoginResultMessage(7), "User Cancel");
    // Codes past the known range, and negative ones, give an empty text.
    EXPECT_EQ(LoginResultMessage(8), "");
    EXPECT_EQ(LoginResultMessage(-1), "");
}

}  // namespace
}  // namespace DarIdadod::Controller
