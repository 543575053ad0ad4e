// The phone's touchpad and keyboard against the input recorder: the exact
// events each message produces. The process has no GUI application, like the
// headless companion: the recorder is the clipboard there too.

#include "services/MouseKeyboard.h"

#include "session/RemoteMessage.h"
#include "support/InputLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;
using Lines = std::vector<std::string>;

// Chosen before anything presses a key: the backend is picked once per process.
InputLog inputLog;

// Parses the JSON and hands it to the mouse handler when the command is "mouse"; any other command
// goes to the keyboard handler.
void Deliver(const std::string& json)
{
    RemoteMessage message;
    // An ASSERT returns from this void helper, so a case with bad JSON sends nothing and then also
    // fails its event comparison.
    ASSERT_TRUE(message.Parse(json)) << json;
    if (message.Command() == "mouse")
        Services::HandleMouse(message);
    else
        Services::HandleKeyboard(message);
}

// One message and the event lines the recorder must hold after it, in order; an empty list means
// the message must produce no event.
struct InputCase {
    const char* label;
    std::string message;
    Lines events;
};

class MouseKeyboardTest : public testing::Test {
protected:
    // inputLog is shared by every test in the process, so it is emptied before each test to drop
    // events left by an earlier one.
    void SetUp() override { inputLog.TakeLines(); }

    TempHome home;
};

// Two key downs, then the ups in reverse order, so the first key held is the last released.
const Lines kCtrlV{"key 0x11 down", "key 0x56 down", "key 0x56 up", "key 0x11 up"};

TEST_F(MouseKeyboardTest, EachMessageProducesExactlyItsEvents)
{
    // Amounts are read like atoi and clamp to int, all three axes travel in one event, and action,
    // button and key names must match in case exactly.
    const InputCase cases[] = {
        {"zero move", R"({"cmd":"mouse","param":{"action":"move","dx":"0","dy":"0","dz":"0"}})", {}},
        {"move without amounts", R"({"cmd":"mouse","param":{"action":"move"}})", {}},
        {"one detent towards the user", R"({"cmd":"mouse","param":{"action":"move","dz":"-120"}})",
         {"mouse 0x0801 0 0 -120"}},
        {"move and wheel in one event", R"({"cmd":"mouse","param":{"action":"move","dx":"7","dy":"-3","dz":"40"}})",
         {"mouse 0x0801 7 -3 40"}},
        {"letters count as 0", R"({"cmd":"mouse","param":{"action":"move","dx":"abc","dy":"5"}})",
         {"mouse 0x0801 0 5 0"}},
        {"atoi stops at the first non-digit",
         R"({"cmd":"mouse","param":{"action":"move","dx":" +12px","dy":"-4.9"}})", {"mouse 0x0801 12 -4 0"}},
        {"huge values saturate", R"({"cmd":"mouse","param":{"action":"move","dx":"99999999999","dy":"-99999999999"}})",
         {"mouse 0x0801 2147483647 -2147483648 0"}},
        {"left click", R"({"cmd":"mouse","param":{"action":"click","lclick":"y"}})",
         {"mouse 0x0002 0 0 0", "mouse 0x0004 0 0 0"}},
        {"both buttons in one down and one up", R"({"cmd":"mouse","param":{"action":"click","lclick":"y","rclick":"y"}})",
         {"mouse 0x000A 0 0 0", "mouse 0x0014 0 0 0"}},
        {"right down only", R"({"cmd":"mouse","param":{"action":"down","rclick":"y"}})", {"mouse 0x0008 0 0 0"}},
        {"left up only", R"({"cmd":"mouse","param":{"action":"up","lclick":"y","rclick":"n"}})",
         {"mouse 0x0004 0 0 0"}},
        {"\"Y\" is not \"y\"", R"({"cmd":"mouse","param":{"action":"click","lclick":"Y"}})", {}},
        {"no button", R"({"cmd":"mouse","param":{"action":"click"}})", {}},
        {"\"Move\" is not an action", R"({"cmd":"mouse","param":{"action":"Move","dx":"5"}})", {}},
        {"no action", R"({"cmd":"mouse","param":{"dx":"5"}})", {}},
        {"enter", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"enter"}})",
         {"key 0x0D down", "key 0x0D up"}},
        {"space", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"space"}})",
         {"key 0x20 down", "key 0x20 up"}},
        {"backspace presses Delete", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"backspace"}})",
         {"key 0x2E down", "key 0x2E up"}},
        {"copy", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"copy"}})",
         {"key 0x11 down", "key 0x43 down", "key 0x43 up", "key 0x11 up"}},
        {"paste", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"paste"}})", kCtrlV},
        {"\"Enter\" is not a key", R"({"cmd":"keyboard","param":{"action":"specialkey","key":"Enter"}})", {}},
        {"no key", R"({"cmd":"keyboard","param":{"action":"specialkey"}})", {}},
        {"empty text", R"({"cmd":"keyboard","param":{"action":"pastetext","text":""}})", {}},
        {"unknown keyboard action", R"({"cmd":"keyboard","param":{"action":"type","text":"a"}})", {}},
    };
    // In the both-buttons case, 0x000A is the left-down 0x0002 and right-down 0x0008 together, so
    // pressing both gives one down event and one up event rather than two pairs.
    for (const InputCase& test : cases) {
        Deliver(test.message);
        // TakeLines also empties the log, so each case sees only its own events.
        EXPECT_EQ(inputLog.TakeLines(), test.events) << test.label;
    }
}

// A recorded paste shows the whole of it, the text as the clipboard would
// hold it and then Ctrl+V, even where no desktop clipboard exists.
TEST_F(MouseKeyboardTest, PastedTextGetsCrLfOnTheClipboardThenCtrlV)
{
    // The invalid-UTF-8 text is split after \xFF because that hex escape would otherwise also take
    // the hex digit b; the expected line, with the invalid byte replaced, is split the same way.
    const struct {
        const char* label;
        std::string text;      // as the phone sends it, in a JSON string
        std::string recorded;  // the recorder's clipboard line
    } cases[] = {
        {"line feed", "a\\nb", R"(clipboard "a\r\nb")"},
        {"Korean text", "\xEC\x95\x88\xEB\x85\x95", "clipboard \"\xEC\x95\x88\xEB\x85\x95\""},
        {"invalid UTF-8", "a\xFF" "b", "clipboard \"a\xEF\xBF\xBD" "b\""},
    };
    // The line-feed case relies on raw strings keeping their backslashes: the phone sends the JSON
    // escape \n, and the recorder line shows the clipboard text's CR LF as the escapes \r\n.
    for (const auto& test : cases) {
        Deliver(R"({"cmd":"keyboard","param":{"action":"pastetext","text":")" + test.text + "\"}}");
        Lines expected{test.recorded};
        // The clipboard line comes first, then the same four key events as the paste key.
        expected.insert(expected.end(), kCtrlV.begin(), kCtrlV.end());
        EXPECT_EQ(inputLog.TakeLines(), expected) << test.label;
    }
}

// ParamNumber skips leading spaces, reads one optional sign and then digits, stops at the first
// other character, gives 0 when no digit is read, and clamps to the int range instead of
// overflowing.
TEST(ParamNumberTest, FollowsAtoiAndSaturates)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},          {"-", 0},          {"abc", 0},         {"42", 42},
        {"  -17x", -17},  {"+8", 8},         {"1e3", 1},         {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},             {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},            {"000000000000000000000000000123", 123},
    };
    // The long run of leading zeros shows that zeros do not count towards overflow; "2147483648"
    // and "-2147483649" are one past each end of the int range and clamp.
    for (const auto& test : cases)
        EXPECT_EQ(Services::ParamNumber(test.text), test.value) << '"' << test.text << '"';
}

}  // namespace
}  // namespace DarIdadod::Test
