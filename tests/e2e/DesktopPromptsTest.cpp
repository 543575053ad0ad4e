// The companion on a desktop, under Xvfb with openbox as window manager
// (scripts/test.sh gives the x11 suites a display of their own): a phone's
// login shows the authorisation code window and its cancel button, clicked
// with xdotool, ends the login with "User Cancel"; a phone's power request
// shows the power prompt, which counts down until its cancel button is
// clicked; a fixed code typed into the settings tab, once the tab is left,
// admits the next phone. Input and power go to the recorders; nothing is
// powered off.

#include "DesktopFixture.h"

#include "support/ProgramRun.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

class DesktopPromptsTest : public DesktopFixture {
protected:
    // The next message that is not one of the pings or player reports of a session's start.
    static RemoteMessage NextMessage(TestPhone& phone)
    {
        for (;;) {
            RemoteMessage message = ReadMessage(phone);
            if (message.Command() != "ping" && !IsPlayerPresence(message))
                return message;
        }
    }

    void UseFixedCode(const std::string& code)
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(home.File(".config/QUARVEX/DarIdadod2/daridadod.sqlite").c_str(), &database), SQLITE_OK);
        const std::string update = "UPDATE T_SettingData SET F_UseFixedAuthCode = 1, F_FixedAuthCode = '" + code + "'";
        EXPECT_EQ(sqlite3_exec(database, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
    }

    // The fixed code the settings database holds while the option is on; empty otherwise.
    std::string StoredFixedCode()
    {
        sqlite3* database = nullptr;
        std::string code;
        if (sqlite3_open_v2(home.File(".config/QUARVEX/DarIdadod2/daridadod.sqlite").c_str(), &database,
                            SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(database, "SELECT F_FixedAuthCode FROM T_SettingData WHERE F_UseFixedAuthCode = 1", -1,
                               &statement, nullptr);
            if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
                code = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return code;
    }
};

TEST_F(DesktopPromptsTest, AuthWindowAppearsForALoginAndItsCancelButtonGivesThePhoneUserCancel)
{
    StartCompanion();
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");

    const auto window = WaitForWindow("DarIdadod Auth Code Wnd");
    ASSERT_TRUE(window) << "no authorisation window appeared";
    // Mapped is not yet painted: wait for the code's orange bars and countdown.
    QImage picture;
    EXPECT_TRUE(WaitUntil([&] {
        picture = Screenshot(*window, "auth-code-x11");
        return !BoundsOf(picture, kOrange).isEmpty();
    })) << "the code's bars and countdown";
    EXPECT_EQ(picture.size(), QSize(500, 440));

    ASSERT_TRUE(ClickGreyButton(*window, picture)) << "no cancel button to click";
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "7") << "the phone was not told \"User Cancel\"";
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible("DarIdadod Auth Code Wnd"); }, kLineLimit));
}

TEST_F(DesktopPromptsTest, PowerWindowCountsDownAndItsCancelButtonSendsCancel)
{
    // The first start makes the settings; the second uses a fixed code, so
    // that the phone can pair without reading the window.
    StartCompanion();
    StopCompanion();
    UseFixedCode("2468");
    StartCompanion();

    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    const auto authWindow = WaitForWindow("DarIdadod Auth Code Wnd");
    ASSERT_TRUE(authWindow);
    Screenshot(*authWindow, "auth-code-fixed-x11");
    ASSERT_TRUE(SendAuth(*phone, "2468"));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "0");
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible("DarIdadod Auth Code Wnd"); }, kLineLimit));

    RemoteMessage request;
    request.SetCommand("poweroff");
    request.SetField("targetapp", "daridadod");
    ASSERT_TRUE(phone->SendText(request.Serialize()));
    const auto window = WaitForWindow("DarIdadod PowerOption Wnd");
    ASSERT_TRUE(window) << "no power window appeared";
    for (const char* count : {"29", "28"}) {
        const RemoteMessage tick = NextMessage(*phone);
        EXPECT_EQ(tick.Command(), "poweroff");
        EXPECT_EQ(tick.GetParam("state").value_or(""), "run");
        EXPECT_EQ(tick.GetParam("count").value_or(""), count) << "the window counts down once a second";
    }
    // The count and the execute button are orange once the window has painted.
    QImage picture;
    EXPECT_TRUE(WaitUntil([&] {
        picture = Screenshot(*window, "power-x11");
        return !BoundsOf(picture, kOrange).isEmpty();
    })) << "the power window never painted";
    EXPECT_EQ(picture.size(), QSize(460, 380));

    ASSERT_TRUE(ClickGreyButton(*window, picture)) << "no cancel button to click";
    RemoteMessage answer;
    do {
        answer = NextMessage(*phone);
    } while (answer.GetParam("state").value_or("") == "run");
    EXPECT_EQ(answer.Command(), "poweroff");
    EXPECT_EQ(answer.GetParam("state").value_or(""), "cancel");
    EXPECT_TRUE(WaitUntil([&] { return !WindowVisible("DarIdadod PowerOption Wnd"); }, kLineLimit));
    EXPECT_FALSE(std::filesystem::exists(powerLog)) << "nothing was powered off";
}

// The user sets a fixed code in the settings tab, typing it as a person
// would, and leaves the tab: the next phone logs in with that code.
TEST_F(DesktopPromptsTest, FixedCodeTypedInTheSettingsTabAdmitsTheNextPhone)
{
    StartCompanion();
    const auto main = WaitForWindow("DarIdadod2");
    ASSERT_TRUE(main) << "no main window";
    const auto click = [&](QPoint at) {
        std::ostringstream command;
        command << "mousemove --sync --window " << *main << " " << at.x() << " " << at.y() << " click 1";
        return RunProgram(home, "/usr/bin/xdotool " + command.str()).status == 0;
    };
    // The tabs: pairing, then settings, 110 pixels apart from x = 55, in the band below the caption.
    constexpr QPoint kPairingTab{55, 70};
    constexpr QPoint kSettingsTab{165, 70};
    constexpr int kContentTop = 110;
    ASSERT_TRUE(click(kSettingsTab));
    // The settings view shows its one checked box (known phones only) at
    // the top; the fixed-code box is the row below it.
    QRect checked;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage view = Screenshot(*main, "settings-x11", QRect(0, kContentTop, 600, 120));
            checked = BoundsOf(view, kOrange);
            return checked.width() >= 10;
        },
        kLineLimit))
        << "the settings tab did not show";
    const QPoint fixedBox(checked.center().x(), kContentTop + checked.center().y() + 27);
    ASSERT_TRUE(click(fixedBox));
    // Checking the box moves the focus to the code edit.
    ASSERT_TRUE(RunProgram(home, "/usr/bin/xdotool type --delay 50 1357").status == 0);
    Screenshot(*main, "settings-fixed-code-x11");
    ASSERT_TRUE(click(kPairingTab));

    // Leaving the tab saved the code.
    EXPECT_TRUE(WaitUntil([&] { return StoredFixedCode() == "1357"; }, kLineLimit)) << "the code was not saved";
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");
    ASSERT_TRUE(SendAuth(*phone, "1357"));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "0") << "the phone's fixed code was refused";
}

}  // namespace
}  // namespace DarIdadod::Test
