/*
 * Drives the real companion through a phone's login from start to finish, checking both the JSON
 * replies and the lines the companion prints on its console. Each test starts the companion
 * through CompanionFixture and connects test phones. The phones send login, auth or recon
 * messages, and the console is used both to read the pairing code and to type cancel. A pairing
 * code can only be read with ReadShownCode once a login has drawn the "Need Auth" reply, and a
 * later SendAuth must match that four-digit code for the phone to get "0".
 */
#include "CompanionFixture.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sqlite3.h>
#include <sys/socket.h>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;
using namespace std::chrono_literals;

// The pattern is built from the length on each call, so IsLowerHex(x, 64) accepts exactly 64
// characters from 0-9 and a-f. Upper-case hex, a shorter string or an empty string all fail.
bool IsLowerHex(const std::string& text, std::size_t length)
{
    return std::regex_match(text, std::regex("[0-9a-f]{" + std::to_string(length) + "}"));
}

class PairingTest : public CompanionFixture {};

TEST_F(PairingTest, NewPhoneIsAskedForTheCodeAndAdmittedWithEveryReplyField)
{
    // An installed audio player, as its installer would register it.
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\KIVAUDIO]\nProgramPath=" + home.File("audio/player") + "\n");
    // An empty file is enough here, because only the ProgramPath entry and the version file beside
    // it are read for the reply.
    WriteTextFile(home.File("audio/player"), "");
    // The file version is comma-separated; 2, 2, 0, 7 comes back below as launched version 2.2.0,
    // so only its first three parts reach the phone.
    WriteTextFile(home.File("audio/player.fileversion"), "2, 2, 0, 7");
    StartCompanion();

    auto phone = ConnectPhone();
    // {} sends the default identity, which the console later names as Test Phone (android).
    ASSERT_TRUE(SendLogin(*phone, {}));
    const RemoteMessage needAuth = ReadMessage(*phone);
    // The whole serialized line is compared, so field order and the trailing newline are checked
    // too.
    EXPECT_EQ(needAuth.Serialize(),
              "{\"cmd\":\"login\",\"protocolver\":\"1.6\",\"resultcode\":\"3\",\"resultmsg\":\"Need Auth\"}\n");

    const std::string code = ReadShownCode();
    ASSERT_TRUE(std::regex_match(code, std::regex("[0-9]{4}"))) << code;
    ASSERT_TRUE(SendAuth(*phone, code));
    const RemoteMessage ok = ReadMessage(*phone);
    EXPECT_EQ(ResultCode(ok), "0");
    EXPECT_EQ(ok.GetField("resultmsg"), "OK");
    EXPECT_EQ(ok.GetField("protocolver"), "1.6");
    // Only the shape of the udid and restorecode is checked: 64 lower-case hex digits each.
    EXPECT_TRUE(IsLowerHex(ok.GetField("udid").value_or(""), 64));
    EXPECT_FALSE(ok.GetField("name").value_or("").empty());
    EXPECT_TRUE(IsLowerHex(ok.GetField("restorecode").value_or(""), 64));
    // The video player has no registry entry, so it reports 0 and sends no required-version field
    // at all, while the installed audio player sends both versions.
    EXPECT_EQ(ok.GetField("kivplayerinstalled"), "0");
    EXPECT_EQ(ok.GetField("kivplayerrequiredver"), std::nullopt);
    EXPECT_EQ(ok.GetField("kivaudioinstalled"), "1");
    EXPECT_EQ(ok.GetField("kivaudiorequiredver"), "2.1.2");
    EXPECT_EQ(ok.GetField("kivaudiolaunchedver"), "2.2.0");
    EXPECT_EQ(ok.GetField("port"), std::to_string(tcpPort));
    // The authorisation window closes once the right code admits the phone.
    EXPECT_TRUE(companion.WaitForLineStartingWith("Authorisation window closed", kLineLimit));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone connected: Test Phone (android)", kLineLimit));
}

TEST_F(PairingTest, WrongCodesAreRefusedAtMostOncePerSecondThenTheRightOneIsAccepted)
{
    StartCompanion();
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    const std::string code = ReadShownCode();
    // Any four digits other than the shown code are wrong; 0001 is used only when the shown code
    // happens to be 0000.
    const std::string wrong = code == "0000" ? "0001" : "0000";

    std::vector<std::chrono::steady_clock::time_point> refusals;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(SendAuth(*phone, wrong));
        EXPECT_EQ(ResultCode(ReadMessage(*phone)), "4");
        refusals.push_back(std::chrono::steady_clock::now());
    }
    // Three refusals at one per second span about two seconds from the first to the third, and
    // 1900 ms leaves 100 ms for timing jitter.
    EXPECT_GE(refusals[2] - refusals[0], 1900ms) << "wrong codes must be answered at most once a second";

    // Three wrong codes stay below the five that pause pairing, so the right code still admits the
    // phone.
    ASSERT_TRUE(SendAuth(*phone, code));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "0");
}

TEST_F(PairingTest, GuessingByReconnectingIsPausedAfterFiveWrongCodesWhateverThePhone)
{
    StartCompanion();
    std::string firstCode;
    std::string freshCode;
    for (int guess = 1; guess <= 5; ++guess) {
        // A new connection and a new phone identity for every guess.
        auto phone = ConnectPhone();
        // A different udid on each guess (guesser-1 to guesser-5) shows that the count of wrong
        // codes is not kept per phone.
        ASSERT_TRUE(SendLogin(*phone, {"guesser-" + std::to_string(guess)}));
        EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
        const std::string code = ReadShownCode();
        if (guess == 1)
            firstCode = code;
        EXPECT_EQ(code, firstCode) << "a new connection must not bring a fresh code to guess";
        ASSERT_TRUE(SendAuth(*phone, code == "0000" ? "0001" : "0000"));
        EXPECT_EQ(ResultCode(ReadMessage(*phone)), "4") << "guess " << guess;
        if (guess == 5) {
            // The fifth wrong code pauses pairing, and a new code is shown at once; it is kept for
            // the owner's attempt below.
            EXPECT_TRUE(companion.WaitForLineStartingWith("Pairing paused for 120 s after wrong codes", kLineLimit));
            freshCode = ReadShownCode();
            ASSERT_FALSE(freshCode.empty()) << "no fresh code once pairing paused";
        }
        // The phone gives up; once the PC closed its end, the login is free.
        ASSERT_EQ(::shutdown(phone->Socket(), SHUT_WR), 0);
        ASSERT_TRUE(phone->WaitClosed(15000));
        ASSERT_TRUE(companion.WaitForLineStartingWith("Authorisation window closed", kLineLimit));
    }

    auto owner = ConnectPhone();
    ASSERT_TRUE(SendLogin(*owner, {"owner"}));
    EXPECT_EQ(ResultCode(ReadMessage(*owner)), "3");
    // A new connection is shown the same fresh code rather than yet another one.
    EXPECT_EQ(ReadShownCode(), freshCode);
    const auto pause = companion.WaitForLineStartingWith("Pairing paused for ", kLineLimit);
    ASSERT_TRUE(pause) << "the console must say why codes are refused";
    EXPECT_TRUE(std::regex_match(*pause, std::regex("Pairing paused for [0-9]+ s after wrong codes"))) << *pause;
    ASSERT_TRUE(SendAuth(*owner, freshCode));
    // While paused, even the code on show gets 4, so guessing gains nothing during the pause.
    EXPECT_EQ(ResultCode(ReadMessage(*owner)), "4") << "while paused even the right code is refused unchecked";
}

TEST_F(PairingTest, OtherCommandWhileWaitingIsAnInvalidRequestAndCancelEndsTheLogin)
{
    StartCompanion();
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    ReadShownCode();
    // navi is not part of the login; while the code is awaited it gets 1, and the connection stays
    // open, as the cancel reply below shows.
    ASSERT_TRUE(phone->SendText("{\"cmd\":\"navi\"}\n"));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "1");

    // cancel typed on the console ends the waiting login with 7 "User Cancel", after which the PC
    // closes the connection.
    ASSERT_TRUE(companion.WriteLine("cancel"));
    const RemoteMessage cancelled = ReadMessage(*phone);
    EXPECT_EQ(ResultCode(cancelled), "7");
    EXPECT_EQ(cancelled.GetField("resultmsg"), "User Cancel");
    EXPECT_TRUE(phone->WaitClosed(15000));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Authorisation window closed", kLineLimit));

    // The companion is idle again: the next phone is asked for the code.
    auto next = ConnectPhone();
    ASSERT_TRUE(SendLogin(*next, {"other"}));
    EXPECT_EQ(ResultCode(ReadMessage(*next)), "3");
}

TEST_F(PairingTest, ConsoleNamesThePhoneOfAWrongCodeAndSaysWhenNoPromptIsOpen)
{
    StartCompanion();
    // Nothing open yet: each command says so instead of doing nothing silently.
    ASSERT_TRUE(companion.WriteLine("cancel"));
    // Both console commands are tried before any phone exists, so each must print its "Nothing to"
    // line.
    EXPECT_TRUE(companion.WaitForLineStartingWith("Nothing to cancel: no authorisation or power prompt is open",
                                                  kLineLimit));
    ASSERT_TRUE(companion.WriteLine("execute"));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Nothing to execute: no power prompt is open", kLineLimit));

    auto phone = ConnectPhone();
    // The name is the phone's own text: a control character must not reach the console as it is.
    ASSERT_TRUE(SendLogin(*phone, {"kitchen", "Kitchen\tPhone"}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    const std::string code = ReadShownCode();
    ASSERT_TRUE(SendAuth(*phone, code == "0000" ? "0001" : "0000"));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "4");
    const auto refused = companion.WaitForLineStartingWith("Authorisation: ", kLineLimit);
    ASSERT_TRUE(refused) << "a wrong code must be reported on the console";
    EXPECT_EQ(*refused, "Authorisation: wrong code from Kitchen?Phone");

    // With the prompt open, "cancel" closes it without the "nothing" line.
    ASSERT_TRUE(companion.WriteLine("cancel"));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Authorisation window closed", kLineLimit));
    const auto& lines = companion.Transcript();
    // Exactly one "Nothing to cancel" line in the transcript: the one from before the phone
    // connected, and none from the cancel that closed the open prompt.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Nothing to cancel"); }),
              1);
}

TEST_F(PairingTest, KnownPhoneIsAdmittedAtOnceOnlyWhileOnlyNewPhonesNeedTheCode)
{
    StartCompanion();
    // PairedPhone({}) pairs the default identity with the code, after which it is closed, so its
    // udid is known from then on.
    PairedPhone({})->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));

    auto again = ConnectPhone();
    ASSERT_TRUE(SendLogin(*again, {}));
    // The same udid logs in again and gets 0 without any code being shown.
    EXPECT_EQ(ResultCode(ReadMessage(*again)), "0") << "a known phone needs no code";
    again->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    // The companion is stopped before its settings database is edited and started again
    // afterwards, so the edited value is the one in place at start.
    StopCompanion();

    // Every connection needs the code once the setting is off.
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(home.File(".config/QUARVEX/DarIdadod2/daridadod.sqlite").c_str(), &database), SQLITE_OK);
    // Sets the flag on every row of T_SettingData, so the default udid counts as new again.
    EXPECT_EQ(sqlite3_exec(database, "UPDATE T_SettingData SET F_AuthOnlyNewDevice = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    StartCompanion();
    auto asked = ConnectPhone();
    ASSERT_TRUE(SendLogin(*asked, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*asked)), "3");
}

TEST_F(PairingTest, RestoreCodeReadmitsOnlyTheLastPhone)
{
    StartCompanion();
    RemoteMessage reply;
    PairedPhone({}, &reply)->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    // The restore code comes from the reply that admitted the paired phone.
    const std::string restoreCode = reply.GetField("restorecode").value_or("");

    auto reconnect = [&](const std::string& code) {
        auto phone = ConnectPhone();
        RemoteMessage recon;
        recon.SetCommand("recon");
        recon.SetField("restorecode", code);
        // PhoneIdentity{}.udid is the same udid PairedPhone({}) paired above, so this recon claims
        // to be that phone.
        recon.SetField("udid", PhoneIdentity{}.udid);
        EXPECT_TRUE(phone->SendText(recon.Serialize()));
        RemoteMessage answer = ReadMessage(*phone);
        return std::make_pair(std::move(phone), answer);
    };
    auto [first, accepted] = reconnect(restoreCode);
    EXPECT_EQ(ResultCode(accepted), "0");
    // A successful reconnect hands back the same restore code.
    EXPECT_EQ(accepted.GetField("restorecode"), restoreCode);
    first->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));

    // Pairing a second udid makes it the last phone, so the first phone's restore code now gets 1.
    PairedPhone({"second-phone", "Second"})->Close();
    ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    auto [refusedPhone, refused] = reconnect(restoreCode);
    EXPECT_EQ(ResultCode(refused), "1");
}

TEST_F(PairingTest, SecondPhoneGetsNoMoreConnectWhileOneLogsInAndWhileOneIsConnected)
{
    StartCompanion();
    auto first = ConnectPhone();
    ASSERT_TRUE(SendLogin(*first, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*first)), "3");
    const std::string code = ReadShownCode();

    const std::string noMoreConnect =
        "{\"cmd\":\"login\",\"protocolver\":\"1.6\",\"resultcode\":\"5\",\"resultmsg\":\"No More Connect\"}\n";
    // While the first phone waits at the code, a second login gets result 5.
    auto busyWhileLoggingIn = ConnectPhone();
    ASSERT_TRUE(SendLogin(*busyWhileLoggingIn, {"second"}));
    EXPECT_EQ(ReadMessage(*busyWhileLoggingIn).Serialize(), noMoreConnect);
    busyWhileLoggingIn->Close();

    ASSERT_TRUE(SendAuth(*first, code));
    EXPECT_EQ(ResultCode(ReadMessage(*first)), "0");
    auto busyWhileConnected = ConnectPhone();
    // Once a phone is connected, a new connection gets No More Connect without even sending a
    // login.
    EXPECT_EQ(ReadMessage(*busyWhileConnected).Serialize(), noMoreConnect);
}

TEST_F(PairingTest, PhonesFromProtocolOnePointOneArePingedThreeTimes)
{
    StartCompanion();
    struct Case {
        const char* protocolver;
        int pings;
    };
    // Protocol 1.1 expects three pings from the PC after admission; 1.0 expects none.
    for (const Case& c : {Case{"1.1", 3}, Case{"1.0", 0}}) {
        auto phone = PairedPhone({std::string("udid-") + c.protocolver, "Phone", "ios", c.protocolver});
        // The phone's own ping is answered after any pings of the PC, so it
        // marks the end of what the session start sent.
        ASSERT_TRUE(phone->SendText("{\"cmd\":\"ping\",\"param\":{\"pingid\":\"end\"},\"targetapp\":\"daridadod\"}\n"));
        int pings = 0;
        for (;;) {
            const RemoteMessage message = ReadMessage(*phone);
            // The players' presence comes first; it has its own tests.
            if (IsPlayerPresence(message))
                continue;
            if (message.Command() == "ping") {
                ++pings;
                EXPECT_FALSE(message.GetParam("pingid").value_or("").empty());
                continue;
            }
            // Anything other than a ping or player presence must be the pong to "end", with the
            // same pingid and targetapp.
            EXPECT_EQ(message.Serialize(), "{\"cmd\":\"pong\",\"param\":{\"pingid\":\"end\"},\"targetapp\":\"daridadod\"}\n");
            break;
        }
        EXPECT_EQ(pings, c.pings) << "protocol " << c.protocolver;
        phone->Close();
        ASSERT_TRUE(companion.WaitForLineStartingWith("Phone disconnected", kLineLimit));
    }
}

TEST_F(PairingTest, SilentConnectionIsClosedAfterThirtySecondsAndFreesTheLogin)
{
    StartCompanion();
    auto silent = ConnectPhone();
    const auto start = std::chrono::steady_clock::now();
    // ReadFrame returns nothing once the PC closes the connection; the 90 s read limit is far
    // beyond the 30 s silence limit.
    EXPECT_FALSE(silent->ReadFrame(90000)) << "closed without a reply";
    const auto waited = std::chrono::steady_clock::now() - start;
    // 29 s allows a second of slack below thirty, and staying under 89 s shows that the PC's
    // close, not the read limit, ended the wait.
    EXPECT_GE(waited, 29s);
    EXPECT_LT(waited, 89s) << "the silent connection was never closed";

    auto next = ConnectPhone();
    ASSERT_TRUE(SendLogin(*next, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*next)), "3");
}

TEST_F(PairingTest, LoginWithoutUdidOrWithAnotherFirstCommandIsClosedWithoutReply)
{
    StartCompanion();
    // Covers a login with an empty udid, an auth before any login, and a line that is not JSON.
    for (const std::string first : {"{\"cmd\":\"login\",\"udid\":\"\"}\n", "{\"cmd\":\"auth\",\"authcode\":\"1234\"}\n",
                                    "not json\n"}) {
        auto phone = ConnectPhone();
        ASSERT_TRUE(phone->SendText(first));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(phone->ReadFrame(15000)) << first << " got a reply";
        // The close must come before 14 s, well ahead of both the 15 s read limit and the 30 s
        // silence limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 14s) << first << " was not closed";
    }
    // After three such closes the companion still asks the next phone for the code.
    auto next = ConnectPhone();
    ASSERT_TRUE(SendLogin(*next, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*next)), "3");
}

}  // namespace
}  // namespace DarIdadod::Test
