/*
 * Tests the pairing part of the controller's login, with each login started on its own thread the
 * way a host's session thread would start it. A Login runs HandleLogin on one end of a socket
 * pair, and its LoginHost plays the phone: the test delivers messages to it and reads back the
 * result codes the login wrote. The pairing clock is a ManualClock, so the pause after wrong codes
 * and the login's time limit only move when the test advances them. GuessingTest runs once with a
 * generated code and once with a fixed one. CancelTest cancels a login in three different states.
 */
#include "controller/DarIdadodController.h"

#include "LoginHost.h"
#include "session/RemoteMessage.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <future>

namespace DarIdadod::Controller {
namespace {

using namespace std::chrono_literals;
using Test::kEventLimit;
using Test::LoginHost;
using Test::ManualClock;
using Test::SocketPair;
using Test::WaitUntil;

using Replies = std::vector<std::string>;

// One login running on its own thread, as a host's session thread runs it.
struct Login {
    // The body has to release the login before the members are destroyed. Leave makes reads report
    // the phone gone, and shutting down the PC end frees a reply stuck in a full send buffer.
    // Without this, destroying the future from std::async would block on a thread that is still
    // waiting.
    ~Login()
    {
        // A login that a fault left hanging is released, so the test ends.
        host.Leave();
        Platform::ShutdownSocket(sockets.pc.Get());
        if (admitted.valid())
            admitted.wait();
    }
    // True when the login ended (the slot is free again) within the limit.
    bool Ended() { return admitted.wait_for(kEventLimit) == std::future_status::ready; }

    LoginHost host;
    SocketPair sockets;
    // HandleLogin writes to these out-parameters from the async thread, so they live in the
    // heap-allocated Login for as long as that thread runs.
    bool disconnected = false;
    bool guestLeft = false;
    std::future<bool> admitted;
};

// The text of the "auth" message a phone sends with the code it read from the window.
std::string AuthText(const std::string& code)
{
    RemoteMessage auth;
    auth.SetCommand("auth");
    auth.SetField("authcode", code);
    return auth.Serialize();
}

// Always returns a code that differs from the one given: "0000" gives "0001", and any other code
// gives "0000".
std::string WrongCodeFor(const std::string& code)
{
    return code == "0000" ? "0001" : "0000";
}

class ControllerPairingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before Start so that every pairing time the controller reads comes from
        // the manual clock.
        controller.SetPairingClock(clock.Function());
        ASSERT_EQ(controller.Start(home.File("daridadod.sqlite")), 0);
    }

    // A login of `udid` from a phone that reads its replies, or one that
    // never reads (its PC end is full before the login writes anything).
    std::unique_ptr<Login> BeginLogin(const std::string& udid = "phone-udid", bool phoneReads = true)
    {
        // Kept on the heap so the raw pointer the thread uses stays valid while the unique_ptr is
        // moved to the caller.
        auto login = std::make_unique<Login>();
        // The buffer is filled before the login starts, so even its first reply blocks.
        if (!phoneReads)
            DarIdadod::Test::FillSendBuffer(login->sockets.pc.Get());
        RemoteMessage message;
        message.SetCommand("login");
        message.SetField("udid", udid);
        message.SetField("name", "Phone");
        message.SetField("platform", "android");
        message.SetField("protocolver", "1.6");
        Login* running = login.get();
        // The message is captured by value, since this stack frame is gone before the thread reads
        // it.
        login->admitted = std::async(std::launch::async, [this, running, message] {
            return controller.HandleLogin(running->sockets.pc.Get(), running->disconnected, running->guestLeft,
                                          message, &running->host);
        });
        return login;
    }
    std::string ShownCode()
    {
        // If the window never shows, the expectation fails and an empty code is returned.
        EXPECT_TRUE(WaitUntil([&] { return controller.IsAuthWindowVisible(); })) << "no code window";
        return controller.CurrentAuthCode().value_or("");
    }
    // The phone sends one code and leaves after the reply; the replies it got.
    Replies TryCode(const std::string& udid, const std::function<std::string(const std::string&)>& pick)
    {
        auto login = BeginLogin(udid);
        // Two replies are expected: the one sent on connecting ("3" for an unknown phone) and the
        // answer to the code.
        login->host.Deliver(AuthText(pick(ShownCode())));
        Replies replies = login->host.WaitForReplies(2);
        // Leave is called only after the replies arrive, so the login's next read finds the phone
        // gone and it ends.
        login->host.Leave();
        EXPECT_TRUE(login->Ended());
        return replies;
    }
    // What a later login of `udid` is answered first: "0" for a known phone.
    std::string FirstReplyTo(const std::string& udid)
    {
        auto login = BeginLogin(udid);
        const Replies replies = login->host.WaitForReplies(1);
        login->host.Leave();
        EXPECT_TRUE(login->Ended());
        // "none" stands for no reply within the wait limit.
        return replies.empty() ? "none" : replies[0];
    }

    DarIdadod::Test::TempHome home;
    ManualClock clock;
    CDarIdadodController controller{std::string(64, 'a')};
};

const auto kRightCode = [](const std::string& shown) { return shown; };
const auto kWrongCode = [](const std::string& shown) { return WrongCodeFor(shown); };

class GuessingTest : public ControllerPairingTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ControllerPairingTest::SetUp();
        // The fixed code makes the same code show for every login, in place of a generated one.
        if (GetParam())
            controller.SetFixedAuthCode(true, "4321");
    }
};

// Each guess is a new connection from the same phone with a wrong code, and each is answered "3"
// then "4". After kWrongCodesPerWindow guesses the window pauses, and the pause holds for every
// phone until the clock reaches its end.
TEST_P(GuessingTest, WrongCodesOverFreshConnectionsPauseEveryCheckUntilTheWindowPasses)
{
    std::string firstCode;
    for (int guess = 1; guess <= CAuthAttemptLimiter::kWrongCodesPerWindow; ++guess) {
        std::string shown;
        const Replies replies = TryCode("guesser", [&](const std::string& code) {
            shown = code;
            return WrongCodeFor(code);
        });
        EXPECT_EQ(replies, (Replies{"3", "4"})) << "guess " << guess;
        if (guess == 1)
            firstCode = shown;
        EXPECT_EQ(shown, firstCode) << "a new connection must not bring a fresh code to guess";
    }
    auto& window = controller.AuthCodeWindow();
    EXPECT_TRUE(window.IsPaused());
    // The clock has not moved since the guesses, so none of the pause has run out yet.
    EXPECT_EQ(window.PauseSecondsLeft(), 120);

    EXPECT_EQ(TryCode("guesser", kRightCode), (Replies{"3", "4"}))
        << "while paused even the right code is refused without being compared";
    clock.Advance(CAuthAttemptLimiter::kWindow - 1s);
    // A different udid is refused too, so the pause is not tied to one phone.
    EXPECT_EQ(TryCode("owner", kRightCode), (Replies{"3", "4"})) << "still paused a second before the end";
    EXPECT_EQ(FirstReplyTo("guesser"), "3") << "a refused phone must not become known";

    clock.Advance(1s);
    EXPECT_FALSE(window.IsPaused());
    EXPECT_EQ(TryCode("owner", kRightCode), (Replies{"3", "0"})) << "once the window passed the right code pairs";
    EXPECT_EQ(FirstReplyTo("owner"), "0") << "a phone that sent the right code is known from now on";

    // Skipped with the fixed code, because that code is shown for every login.
    if (!GetParam()) {
        clock.Advance(5s);
        auto next = BeginLogin("next-phone");
        ShownCode();
        EXPECT_EQ(controller.AuthCodeWindow().Remaining(), 30) << "the code that paired a phone is not shown again";
    }
}

INSTANTIATE_TEST_SUITE_P(ShownAndFixedCode, GuessingTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Fixed" : "Shown"; });

TEST_F(ControllerPairingTest, LoginWithoutTheCodeEndsAfterNinetySecondsWithAuthTimeout)
{
    auto login = BeginLogin();
    ShownCode();
    // A command other than auth is answered "1", and the login keeps waiting.
    login->host.Deliver("{\"cmd\":\"navi\"}\n");
    EXPECT_EQ(login->host.WaitForReplies(2), (Replies{"3", "1"}));
    clock.Advance(89s);
    login->host.Deliver("{\"cmd\":\"navi\"}\n");
    EXPECT_EQ(login->host.WaitForReplies(3), (Replies{"3", "1", "1"})) << "the login still runs after 89 s";
    clock.Advance(1s);
    // No further input is needed for the "2" at 90 s, so the login has to check the clock while it
    // waits.
    EXPECT_EQ(login->host.WaitForReplies(4), (Replies{"3", "1", "1", "2"}));
    ASSERT_TRUE(login->Ended()) << "the login held the slot past 90 s";
    EXPECT_FALSE(login->admitted.get());
    EXPECT_FALSE(controller.IsAuthWindowVisible());
    EXPECT_EQ(FirstReplyTo("phone-udid"), "3") << "a phone that timed out must not become known";
}

// The states a login can be in when the user cancels it; each must end at once.
enum class CancelWhile { WaitingForACode, WaitingBeforeTheNextCheck, WritingToAPhoneThatDoesNotRead };

class CancelTest : public ControllerPairingTest, public testing::WithParamInterface<CancelWhile> {};

TEST_P(CancelTest, CancelFreesTheLoginAtOnce)
{
    std::unique_ptr<Login> login;
    Replies expected;
    switch (GetParam()) {
    case CancelWhile::WaitingForACode:
        login = BeginLogin();
        ShownCode();
        // Waiting for the first reply makes the cancel land while the login waits for a code.
        login->host.WaitForReplies(1);
        expected = {"3", "7"};
        break;
    case CancelWhile::WaitingBeforeTheNextCheck:
        login = BeginLogin();
        login->host.Deliver(AuthText(WrongCodeFor(ShownCode())));
        login->host.WaitForReplies(2);
        // The clock stands still, so the next code waits for its turn until cancelled.
        login->host.Deliver(AuthText(WrongCodeFor(ShownCode())));
        // The second code has been read but not yet checked, because the clock stands still during
        // the wait between checks.
        ASSERT_TRUE(login->host.WaitUntilAllRead());
        expected = {"3", "4", "7"};
        break;
    case CancelWhile::WritingToAPhoneThatDoesNotRead:
        // Even the first reply blocks; the phone never sees a reply.
        login = BeginLogin("phone-udid", false);
        // expected stays empty, so the later WaitForReplies(0) expects no reply to have been
        // written.
        ShownCode();
        break;
    }
    controller.AuthCodeWindow().Cancel();
    ASSERT_TRUE(login->Ended()) << "the login kept the slot after the cancel";
    EXPECT_FALSE(login->admitted.get());
    // A phone that reads gets "7" once the login is cancelled.
    EXPECT_EQ(login->host.WaitForReplies(expected.size()), expected);
}

std::string CancelStateName(const testing::TestParamInfo<CancelWhile>& info)
{
    switch (info.param) {
    case CancelWhile::WaitingForACode: return "WaitingForACode";
    case CancelWhile::WaitingBeforeTheNextCheck: return "WaitingBeforeTheNextCheck";
    case CancelWhile::WritingToAPhoneThatDoesNotRead: return "WritingToAPhoneThatDoesNotRead";
    }
    // Reached only for a value outside the enumerators.
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(States, CancelTest,
                         testing::Values(CancelWhile::WaitingForACode, CancelWhile::WaitingBeforeTheNextCheck,
                                         CancelWhile::WritingToAPhoneThatDoesNotRead),
                         CancelStateName);

}  // namespace
}  // namespace DarIdadod::Controller
