// The companion on a desktop, under Xvfb with openbox as window manager
// (scripts/test.sh gives the x11 suites a display of their own): a phone's
// login shows the authorisation code window and its cancel button, clicked
// with xdotool, ends the login with "User Cancel"; a phone's power request
// shows the power prompt, which counts down until its cancel button is
// clicked. Input and power go to the recorders; nothing is powered off.

#include "CompanionFixture.h"

#include "support/ProgramRun.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace DarIdadod::Test {
namespace {

using Controller::RemoteMessage;

const QColor kButtonGrey(222, 222, 222);
const QColor kOrange(255, 119, 1);

class DesktopPromptsTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
        display_ = ::XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "cannot open the X display " << display;
        ASSERT_TRUE(windowManager_.Start({"/usr/bin/openbox", "--sm-disable"}, home.Environment()))
            << "openbox is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(WaitUntil([this] { return WindowManagerRuns(); }, kLineLimit)) << "openbox did not take the display";
        ::setenv("DARIDADOD2_POWER_LOG", powerLog.c_str(), 1);
        ::setenv("DARIDADOD2_INPUT_LOG", inputLog.c_str(), 1);
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
        onDesktop = true;
    }

    void TearDown() override
    {
        CompanionFixture::TearDown();
        if (windowManager_.Pid() > 0) {
            windowManager_.Signal(SIGTERM);
            windowManager_.WaitExit(kLineLimit);
        }
        if (display_)
            ::XCloseDisplay(display_);
        ::unsetenv("DARIDADOD2_POWER_LOG");
        ::unsetenv("DARIDADOD2_INPUT_LOG");
    }

    // A window manager announces itself on the root window.
    bool WindowManagerRuns()
    {
        const Atom check = ::XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool found = ::XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                                &type, &format, &count, &after, &data) == Success
                           && count == 1;
        if (data)
            ::XFree(data);
        return found;
    }

    std::string Xdotool(const std::string& arguments)
    {
        const ProgramRun run = RunProgram(home, "/usr/bin/xdotool " + arguments);
        return run.status == 0 ? run.out : std::string();
    }

    // The visible window of that title, waited for.
    std::optional<::Window> WaitForWindow(const std::string& title)
    {
        std::string found;
        if (!WaitUntil([&] { return !(found = Xdotool("search --onlyvisible --name '^" + title + "$'")).empty(); },
                       kLineLimit))
            return std::nullopt;
        return static_cast<::Window>(std::stoul(found));
    }

    bool WindowVisible(const std::string& title)
    {
        return !Xdotool("search --onlyvisible --name '^" + title + "$'").empty();
    }

    // The window as it is on the screen, written to artefacts/e2e.
    QImage Screenshot(::Window window, const std::string& name)
    {
        ::XWindowAttributes attributes{};
        if (!::XGetWindowAttributes(display_, window, &attributes))
            return {};
        ::XImage* image = ::XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return {};
        QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                picture.setPixel(x, y, qRgb((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff));
            }
        }
        XDestroyImage(image);
        const QString folder = QStringLiteral(E2E_ARTEFACT_DIR);
        QDir().mkpath(folder);
        picture.save(folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
        return picture;
    }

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
    bool ClickGreyButton(::Window window, const QImage& picture)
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

    const std::string powerLog = home.File("power.log");
    const std::string inputLog = home.File("input.log");

private:
    ::Display* display_ = nullptr;
    ChildProcess windowManager_;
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
