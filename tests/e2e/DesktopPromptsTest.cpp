// The companion on a desktop, under Xvfb with openbox as window manager
// (scripts/test.sh gives the x11 suites a display of their own): a phone's
// login shows the authorisation code window and its cancel button, clicked
// with xdotool, ends the login with "User Cancel"; a phone's power request
// shows the power prompt, which counts down until its cancel button is
// clicked. Input and power go to the recorders; nothing is powered off.

#include "DesktopFixture.h"

#include "support/ProgramRun.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

const QColor kButtonGrey(222, 222, 222);
const QColor kOrange(255, 119, 1);

class DesktopPromptsTest : public DesktopFixture {
protected:
    static QRect BoundsOf(const QImage& picture, const QColor& colour)
    {
        QRect bounds;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) == colour.rgb())
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return bounds;
    }

    // The rows where `colour` fills a run of at least `minimumRun` pixels:
    // a button's face, not the edges of letters drawn in other colours.
    static QRect FaceOf(const QImage& picture, const QColor& colour, int minimumRun = 60)
    {
        QRect face;
        for (int y = 0; y < picture.height(); ++y) {
            int run = 0;
            for (int x = 0; x < picture.width(); ++x) {
                run = picture.pixel(x, y) == colour.rgb() ? run + 1 : 0;
                if (run == minimumRun)
                    face |= QRect(x - run + 1, y, run, 1);
                else if (run > minimumRun)
                    face |= QRect(x, y, 1, 1);
            }
        }
        return face;
    }

    // Clicks the window's grey button (the cancel button) as a person would.
    bool ClickGreyButton(XWindow window, const QImage& picture)
    {
        const QRect button = FaceOf(picture, kButtonGrey);
        if (button.width() < 80 || button.height() < 25)
            return false;
        std::ostringstream command;
        command << "mousemove --sync --window " << window << " " << button.center().x() << " " << button.center().y()
                << " click 1";
        return RunProgram(home, "/usr/bin/xdotool " + command.str()).status == 0;
    }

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

};

TEST_F(DesktopPromptsTest, AuthWindowAppearsForALoginAndItsCancelButtonGivesThePhoneUserCancel)
{
    StartCompanion();
    auto phone = ConnectPhone();
    ASSERT_TRUE(SendLogin(*phone, {}));
    EXPECT_EQ(ResultCode(ReadMessage(*phone)), "3");

    const auto window = WaitForWindow("DarIdadod Auth Code Wnd");
    ASSERT_TRUE(window) << "no authorisation window appeared";
    const QImage picture = Screenshot(*window, "auth-code-x11");
    EXPECT_EQ(picture.size(), QSize(500, 440));
    EXPECT_FALSE(BoundsOf(picture, kOrange).isEmpty()) << "the code's bars and countdown";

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
    const QImage picture = Screenshot(*window, "power-x11");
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

}  // namespace
}  // namespace DarIdadod::Test
