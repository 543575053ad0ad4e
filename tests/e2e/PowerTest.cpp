/*
 * Checks the companion's power prompts and its timer from a paired phone and from the console,
 * without acting on the machine. SetUp points DARIDADOD2_POWER_LOG at a file in the temporary home
 * and starts the companion, and tests read that file to learn which actions ran and in what order.
 * Requests go out through Send with targetapp daridadod. Replies come through NextMessage, which
 * skips pings and player presence, or NextText, which compares them as exact JSON lines. Each
 * phone request is usually paired with the console line it must cause, awaited with WaitForLine.
 */
#include "CompanionFixture.h"

#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;
using namespace std::chrono_literals;

// The companion records power actions in a file instead of acting; should
// the recorder ever be bypassed, the request would go to a bus that does not
// exist, never to the machine's power manager.
class PowerTest : public CompanionFixture {
protected:
    // Both variables are set before StartCompanion, so they are in place when the companion
    // starts.
    void SetUp() override
    {
        ::setenv("DARIDADOD2_POWER_LOG", powerLog.c_str(), 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
        StartCompanion();
    }

    void TearDown() override
    {
        CompanionFixture::TearDown();
        ::unsetenv("DARIDADOD2_POWER_LOG");
    }

    std::string Recorded() const
    {
        // A missing file means nothing has been recorded yet, and it reads as an empty string.
        return std::filesystem::exists(powerLog) ? ReadTextFile(powerLog) : std::string();
    }

    bool WaitForRecorded(const std::string& expected)
    {
        // The whole file must equal expected, so "reboot\n" fails if a second action was also
        // recorded; the check is polled up to kLineLimit.
        return WaitUntil([&] { return Recorded() == expected; }, kLineLimit);
    }

    using Params = std::vector<std::pair<std::string, std::string>>;

    static bool Send(TestPhone& phone, const std::string& command, const Params& params = {})
    {
        RemoteMessage request;
        request.SetCommand(command);
        request.SetField("targetapp", "daridadod");
        // Each pair becomes one param entry, in the order given.
        for (const auto& [name, value] : params)
            request.SetParam(name, value);
        return phone.SendText(request.Serialize());
    }

    // The next message that is not one of the pings of the session's start.
    static RemoteMessage NextMessage(TestPhone& phone)
    {
        for (;;) {
            RemoteMessage message = ReadMessage(phone);
            // A message with an empty command is returned as well, and callers use that as the end
            // of the connection.
            if (message.Command() != "ping" && !IsPlayerPresence(message))
                return message;
        }
    }

    // The next message, written the way it travelled (without its line break).
    static std::string NextText(TestPhone& phone)
    {
        std::string text = NextMessage(phone).Serialize();
        // Serialize ends every message with a newline, which is dropped here; the guard keeps an
        // empty result from being shortened.
        if (!text.empty())
            text.pop_back();
        return text;
    }

    bool WaitForLine(const std::string& line) { return companion.WaitForLineStartingWith(line, kLineLimit).has_value(); }

    const std::string powerLog = home.File("power.log");
};

// The PC's closing message at the end of a session, with a closewait of 300.
constexpr const char* kDisconnect = R"({"cmd":"disconnect","param":{"closewait":"300"},"targetapp":"daridadod"})";

TEST_F(PowerTest, PromptSwitchesActionRestartsAtThirtyAndExecutesFromTheConsole)
{
    auto phone = PairedPhone({});
    ASSERT_TRUE(Send(*phone, "poweroff"));
    ASSERT_TRUE(WaitForLine("Power off in 30 s (type cancel or execute)"));
    // The phone's first count reads 29 while the console announces 30 s.
    EXPECT_EQ(NextText(*phone), R"({"cmd":"poweroff","param":{"count":"29","state":"run"},"targetapp":"daridadod"})");

    ASSERT_TRUE(Send(*phone, "reboot"));
    ASSERT_TRUE(WaitForLine("Reboot in 30 s (type cancel or execute)"));
    RemoteMessage count;
    do {
        count = NextMessage(*phone);
    } while (count.Command() == "poweroff");
    EXPECT_EQ(count.Command(), "reboot");
    EXPECT_EQ(count.GetParam("count"), "29") << "the count restarts for the new action";

    ASSERT_TRUE(companion.WriteLine("execute"));
    ASSERT_TRUE(WaitForLine("Reboot now"));
    std::string text;
    do {
        text = NextText(*phone);
    } while (text.find(R"("state":"run")") != std::string::npos);
    EXPECT_EQ(text, R"({"cmd":"reboot","param":{"state":"execute"},"targetapp":"daridadod"})");
    EXPECT_EQ(NextText(*phone), kDisconnect);
    // The PC closes the session itself after the disconnect, and the reboot is recorded only after
    // that.
    EXPECT_TRUE(phone->WaitClosed(10000)) << "the PC closes a session whose phone stays";
    EXPECT_TRUE(WaitForRecorded("reboot\n"));
}

TEST_F(PowerTest, PhoneCancelsSleepAndNothingRunsWhenItLeaves)
{
    auto phone = PairedPhone({});
    ASSERT_TRUE(Send(*phone, "sleep"));
    ASSERT_TRUE(WaitForLine("Sleep in 30 s"));
    // A cancel naming reboot does not match the sleep prompt, so it draws no reply; only the sleep
    // cancel ends the prompt.
    ASSERT_TRUE(Send(*phone, "reboot", {{"action", "cancel"}}));  // not the action shown
    ASSERT_TRUE(Send(*phone, "sleep", {{"action", "cancel"}}));
    std::string text;
    do {
        text = NextText(*phone);
    } while (text.find(R"("state":"run")") != std::string::npos);
    EXPECT_EQ(text, R"({"cmd":"sleep","param":{"state":"cancel"},"targetapp":"daridadod"})");
    EXPECT_TRUE(WaitForLine("Sleep cancelled"));
    phone->Close();
    ASSERT_TRUE(WaitForLine("Phone disconnected"));

    // A later action is the first thing recorded: the cancelled sleep left
    // nothing waiting for the end of the first session.
    auto second = PairedPhone({"phone-udid-2", "Second Phone", "ios", "1.6"});
    ASSERT_TRUE(Send(*second, "poweroff"));
    ASSERT_TRUE(WaitForLine("Power off in 30 s"));
    ASSERT_TRUE(Send(*second, "poweroff", {{"action", "execute"}}));
    EXPECT_TRUE(WaitForRecorded("poweroff\n"));
}

TEST_F(PowerTest, TimerStateCountsDownAndCancelLeavesNone)
{
    auto phone = PairedPhone({});
    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "state"}}));
    EXPECT_EQ(NextText(*phone), R"({"cmd":"exetimer","param":{"action":"none"},"targetapp":"daridadod"})");

    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "poweroff"}, {"seconds", "60"}}));
    EXPECT_EQ(NextText(*phone),
              R"({"cmd":"exetimer","param":{"action":"poweroff","count":"60","seconds":"60","state":"run"},"targetapp":"daridadod"})");
    // Asked again until a second has passed: the count goes down.
    bool smaller = false;
    // WaitUntil repeats this check; each round sends a state request and reads its one reply.
    ASSERT_TRUE(WaitUntil([&] {
        if (!Send(*phone, "exetimer", {{"action", "state"}}))
            return false;
        const RemoteMessage state = NextMessage(*phone);
        EXPECT_EQ(state.GetParam("action"), "poweroff");
        EXPECT_EQ(state.GetParam("seconds"), "60");
        // A missing count falls back to 60, which does not count as smaller.
        smaller = std::atoi(state.GetParam("count").value_or("60").c_str()) < 60;
        return smaller;
    }, kLineLimit));

    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "cancel"}}));
    EXPECT_EQ(NextText(*phone), R"({"cmd":"exetimer","param":{"action":"poweroff","state":"cancel"},"targetapp":"daridadod"})");
    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "state"}}));
    EXPECT_EQ(NextText(*phone), R"({"cmd":"exetimer","param":{"action":"none"},"targetapp":"daridadod"})");
}

TEST_F(PowerTest, FiredTimerSaysExecuteBeforeDisconnectAndActsAfterTheSession)
{
    auto phone = PairedPhone({});
    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "sleep"}, {"seconds", "2"}}));
    // The reply to a 2 s timer starts its count at 2, and the execute follows once the timer
    // fires.
    EXPECT_EQ(NextMessage(*phone).GetParam("count"), "2");
    EXPECT_EQ(NextText(*phone), R"({"cmd":"exetimer","param":{"action":"sleep","state":"execute"},"targetapp":"daridadod"})");
    EXPECT_EQ(NextText(*phone), kDisconnect);
    // The action is announced and the disconnect is sent, but nothing is recorded until the phone
    // has left.
    EXPECT_EQ(Recorded(), "") << "nothing runs while the session is still open";
    phone->Close();  // the phone leaves within its close wait
    EXPECT_TRUE(WaitForRecorded("sleep\n"));
}

TEST_F(PowerTest, ActionDueWithNoPhoneConnectedRunsAtOnce)
{
    auto phone = PairedPhone({});
    // Long enough for the phone to be gone when it fires.
    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "reboot"}, {"seconds", "4"}}));
    ASSERT_TRUE(Send(*phone, "poweroff"));
    ASSERT_TRUE(WaitForLine("Power off in 30 s"));
    phone->Close();
    ASSERT_TRUE(WaitForLine("Phone disconnected"));

    // The log keeps the order of the actions: first the reboot from the timer, then the poweroff
    // that execute on the console adds.
    EXPECT_TRUE(WaitForRecorded("reboot\n")) << "the timer fired with nobody connected";
    ASSERT_TRUE(companion.WriteLine("execute"));
    ASSERT_TRUE(WaitForLine("Power off now"));
    EXPECT_TRUE(WaitForRecorded("reboot\npoweroff\n"));
}

TEST_F(PowerTest, BadTimerRequestsAndFloodsLeaveOneActionWithItsDisconnect)
{
    auto phone = PairedPhone({});
    // Non-numeric, negative, overflowing, zero and empty seconds must each be ignored without a
    // reply.
    for (const char* seconds : {"abc", "-5", "99999999999", "0", ""})
        ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "poweroff"}, {"seconds", seconds}}));
    ASSERT_TRUE(Send(*phone, "exetimer", {{"action", "state"}}));
    EXPECT_EQ(NextText(*phone), R"({"cmd":"exetimer","param":{"action":"none"},"targetapp":"daridadod"})")
        << "no bad request set a timer or got a reply";

    // Floods the session with alternating prompts and execute requests, then 20 sleep executes.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(Send(*phone, i % 2 ? "sleep" : "poweroff"));
        ASSERT_TRUE(Send(*phone, "reboot", {{"action", "execute"}}));
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Send(*phone, "sleep", {{"action", "execute"}}));
    std::vector<std::string> received;
    // Reads until NextMessage yields an empty command, which marks the end of the connection.
    for (RemoteMessage message = NextMessage(*phone); !message.Command().empty(); message = NextMessage(*phone)) {
        if (message.GetParam("state") != "run")  // a countdown second may pass during the flood
            received.push_back(message.Serialize());
    }
    // Of all these requests, only one execute announcement, for sleep, and the disconnect may
    // reach the phone.
    ASSERT_EQ(received.size(), 2u) << "one announcement and the final disconnect, nothing else";
    EXPECT_EQ(received[0], "{\"cmd\":\"sleep\",\"param\":{\"state\":\"execute\"},\"targetapp\":\"daridadod\"}\n");
    EXPECT_EQ(received[1], std::string(kDisconnect) + "\n");
    EXPECT_TRUE(WaitForRecorded("sleep\n"));
}

}  // namespace
}  // namespace DarIdadod::Test
