// The reason the session diagnostics give for a phone message the companion
// does nothing with, and the silence for one it acts on.

#include "services/IgnoredMessage.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

// A player that knows every command but "nosuch".
bool KnowsAllButNosuch(std::string_view, std::string_view command)
{
    // The first argument is ignored, so every target app is treated alike and only the command
    // text "nosuch" is refused. The cases show that daridadod commands are judged without this
    // callback: "hibernate" passes it yet is still reported as unknown.
    return command != "nosuch";
}

// Each case parses a phone message and compares the reason word for word, so any change to the
// wording, quoting or known-value lists of a reason must be made here as well.
TEST(IgnoredMessageTest, ReasonNamesTheUnknownCommandTheMissingTargetappOrTheMissingMember)
{
    const struct {
        // Raw JSON as the phone sends it; the R"j( delimiter lets the text hold quotes and
        // parentheses unescaped.
        const char* json;
        const char* reason;  // empty: acted on
    } cases[] = {
        // Acted on.
        {R"j({"cmd":"ping","param":{"pingid":"1"}})j", ""},
        {R"j({"cmd":"navi","param":{"root":"$(root)"},"targetapp":"kivplayer"})j", ""},
        {R"j({"cmd":"navi","targetapp":"kivaudio"})j", ""},
        {R"j({"cmd":"search","param":{"searchid":"7"},"targetapp":"kivplayer"})j", ""},
        {R"j({"cmd":"mouse","param":{"action":"move","dx":"5"}})j", ""},
        {R"j({"cmd":"mouse","param":{"action":"click","lclick":"y"}})j", ""},
        {R"j({"cmd":"keyboard","param":{"action":"specialkey","key":"enter"}})j", ""},
        {R"j({"cmd":"keyboard","param":{"action":"pastetext","text":"hi"}})j", ""},
        {R"j({"cmd":"exetimer","param":{"action":"sleep","seconds":"600"},"targetapp":"daridadod"})j", ""},
        {R"j({"cmd":"exetimer","param":{"action":"state"},"targetapp":"daridadod"})j", ""},
        {R"j({"cmd":"poweroff","targetapp":"daridadod"})j", ""},
        {R"j({"cmd":"setpos","param":{"pos":"90"},"targetapp":"kivplayer"})j", ""},
        {R"j({"cmd":"removetab","param":{"tabindex":"1"},"targetapp":"kivaudio"})j", ""},
        // Unknown commands and values.
        {R"j({"cmd":"nosuch","targetapp":"kivplayer"})j", "unknown command \"nosuch\" for kivplayer"},
        {R"j({"cmd":"nosuch","targetapp":"kivaudio"})j", "unknown command \"nosuch\" for kivaudio"},
        {R"j({"cmd":"hibernate","targetapp":"daridadod"})j", "unknown command \"hibernate\" for daridadod"},
        {R"j({"cmd":"run","targetapp":"kivradio"})j", "unknown \"targetapp\" \"kivradio\" (known: kivplayer, kivaudio, daridadod)"},
        {R"j({"cmd":"mouse","param":{"action":"drag"}})j", "\"mouse\" has an unknown \"action\" \"drag\" (known: move, click, down, up)"},
        {R"j({"cmd":"keyboard","param":{"action":"specialkey","key":"tab"}})j", "\"keyboard\" has an unknown \"key\" \"tab\" (known: enter, space, backspace, copy, paste)"},
        {R"j({"cmd":"exetimer","param":{"action":"wake"},"targetapp":"daridadod"})j", "\"exetimer\" has an unknown \"action\" \"wake\" (known: poweroff, reboot, sleep, cancel, state)"},
        // Missing "targetapp".
        {R"j({"cmd":"navi"})j", "\"navi\" needs \"targetapp\" (kivplayer or kivaudio)"},
        {R"j({"cmd":"search","param":{"searchid":"7"}})j", "\"search\" needs \"targetapp\" (kivplayer or kivaudio)"},
        {R"j({"cmd":"run"})j", "\"run\" needs \"targetapp\": kivplayer, kivaudio or daridadod"},
        {R"j({"cmd":"exetimer","param":{"action":"state"}})j", "\"exetimer\" needs \"targetapp\": kivplayer, kivaudio or daridadod"},
        {R"j({"cmd":"navi","targetapp":"daridadod"})j", "\"navi\" without a \"root\" needs \"targetapp\" kivplayer or kivaudio"},
        // Missing or unusable members.
        {R"j({"cmd":"setpos","targetapp":"kivplayer"})j", "\"setpos\" for kivplayer lacks pos in param"},
        {R"j({"cmd":"setpos","param":{"pos":""},"targetapp":"kivaudio"})j", "\"setpos\" for kivaudio lacks pos in param"},
        {R"j({"cmd":"captionsync","param":{"action":"fast"},"targetapp":"kivplayer"})j", "\"captionsync\" for kivplayer lacks action (ff, rew or default) in param"},
        {R"j({"cmd":"playplayitem","param":{"tabindex":"x","playindex":"2"},"targetapp":"kivaudio"})j", "\"playplayitem\" for kivaudio lacks tabindex and playindex (numbers) in param"},
        {R"j({"cmd":"searchcancel"})j", "\"searchcancel\" needs the param member \"searchid\""},
        {R"j({"cmd":"mouse"})j", "\"mouse\" needs the param member \"action\""},
        {R"j({"cmd":"mouse","param":{"action":"click"}})j", "\"mouse\" \"click\" needs \"lclick\" or \"rclick\" \"y\" in param"},
        {R"j({"cmd":"keyboard","param":{"action":"pastetext"}})j", "\"keyboard\" needs the param member \"text\""},
        {R"j({"cmd":"exetimer","param":{"action":"sleep","seconds":"0"},"targetapp":"daridadod"})j", "\"exetimer\" needs the param member \"seconds\" (a number from 1)"},
    };
    // Messages with no targetapp, such as ping, mouse and keyboard, count as acted on, while navi,
    // search, run and exetimer are reported without one.
    for (const auto& testCase : cases) {
        RemoteMessage message;
        // Parsing must succeed for every case, so a failure here points at the JSON rather than at
        // the reason; the ASSERT ends the test at the first case that fails to parse.
        ASSERT_TRUE(message.Parse(testCase.json)) << testCase.json;
        // The json is streamed into the failure text to show which case broke.
        EXPECT_EQ(Services::IgnoredMessageReason(message, KnowsAllButNosuch), testCase.reason) << testCase.json;
    }
}

// The command is 103 characters long: "a", a line feed, "b" and 100 "c".
TEST(IgnoredMessageTest, CommandFromThePhoneIsShownBoundedAndOnOneLine)
{
    RemoteMessage message;
    // The JSON escape \n gives the parsed command a real line feed; the JSON is joined around the
    // generated run of characters.
    ASSERT_TRUE(message.Parse(R"j({"cmd":"a\nb)j" + std::string(100, 'c') + R"j(","targetapp":"daridadod"})j"));
    const std::string reason = Services::IgnoredMessageReason(message, KnowsAllButNosuch);
    // The line feed shows as "?" and only the first 64 characters are kept, "a?b" plus 61 "c",
    // followed by "..."; the rest of the reason is unchanged.
    EXPECT_EQ(reason, "unknown command \"a?b" + std::string(61, 'c') + "...\" for daridadod");
}

}  // namespace
}  // namespace DarIdadod::Test
