/*
 * Builds and inspects an X desktop for the companion tests. SetUp skips without DISPLAY, opens an
 * Xlib connection, starts openbox in the test's home and polls until it announces itself on the
 * root window. It then sets the recorder environment and sets onDesktop, so StartCompanion keeps
 * the display. Screenshots come from XGetImage over that same connection; window lookups and
 * clicks go through xdotool runs. FaceOf finds a button's face in a screenshot so that
 * ClickGreyButton can click its centre. TearDown stops the companion before openbox and closes the
 * display last.
 */
#include "DesktopFixture.h"

#include "support/ProgramRun.h"
#include "support/TempHome.h"
#include "support/Waiting.h"

#include <QDir>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

namespace DarIdadod::Test {

void DesktopFixture::SetUp()
{
    const char* display = std::getenv("DISPLAY");
    // GTEST_SKIP returns from SetUp, so nothing below runs and display_ stays null.
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this suite under Xvfb)";
    display_ = ::XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "cannot open the X display " << display;
    ASSERT_TRUE(windowManager_.Start({"/usr/bin/openbox", "--sm-disable"}, home.Environment()))
        << "openbox is not installed (scripts/setup.sh installs it)";
    // Without this wait, the companion's windows could appear before openbox manages the display.
    ASSERT_TRUE(WaitUntil([this] { return WindowManagerRuns(); }, kLineLimit)) << "openbox did not take the display";
    ::setenv("DARIDADOD2_POWER_LOG", powerLog.c_str(), 1);
    ::setenv("DARIDADOD2_INPUT_LOG", inputLog.c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
    // A first start shows the mobile promotion instead of the main window;
    // the tests look at the main window (the promotion has a test of its own).
    WriteTextFile(home.File(kIniFile), "[InitSetting]\nShowMobilePromotion=N\n");
    // This is set last, so a setup that skipped or failed an assertion leaves onDesktop false.
    onDesktop = true;
}

void DesktopFixture::TearDown()
{
    // The companion is stopped first, while its display and window manager still exist.
    CompanionFixture::TearDown();
    if (windowManager_.Pid() > 0) {
        windowManager_.Signal(SIGTERM);
        windowManager_.WaitExit(kLineLimit);
    }
    // display_ is still null when SetUp skipped or failed to open the display.
    if (display_)
        ::XCloseDisplay(display_);
    ::unsetenv("DARIDADOD2_POWER_LOG");
    ::unsetenv("DARIDADOD2_INPUT_LOG");
}

bool DesktopFixture::WindowManagerRuns()
{
    const Atom check = ::XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for one WINDOW item. A window manager that has set the property gives count 1; an
    // absent property gives count 0.
    const bool found = ::XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                            &type, &format, &count, &after, &data) == Success
                       && count == 1;
    // Xlib hands the property bytes back in data, and the caller must free them.
    if (data)
        ::XFree(data);
    return found;
}

std::string DesktopFixture::Xdotool(const std::string& arguments)
{
    const ProgramRun run = RunProgram(home, "/usr/bin/xdotool " + arguments);
    return run.status == 0 ? run.out : std::string();
}

bool DesktopFixture::XdotoolDone(const std::string& arguments)
{
    return RunProgram(home, "/usr/bin/xdotool " + arguments).status == 0;
}

std::optional<XWindow> DesktopFixture::WaitForWindow(const std::string& title)
{
    std::string found;
    // ^ and $ anchor the pattern, so only a window whose whole title matches counts.
    if (!WaitUntil([&] { return !(found = Xdotool("search --onlyvisible --name '^" + title + "$'")).empty(); },
                   kLineLimit))
        return std::nullopt;
    // stoul stops at the first newline, so when several windows match, the first id listed is
    // used.
    return static_cast<::Window>(std::stoul(found));
}

bool DesktopFixture::WindowVisible(const std::string& title)
{
    return !Xdotool("search --onlyvisible --name '^" + title + "$'").empty();
}

QImage DesktopFixture::Screenshot(XWindow window, const std::string& name, QRect area)
{
    ::XWindowAttributes attributes{};
    if (!::XGetWindowAttributes(display_, window, &attributes))
        return {};
    // An empty area means the whole window. Any area is then clipped to the window, so
    // (500,0,200,50) on a 600-pixel-wide window becomes (500,0,100,50).
    if (area.isEmpty())
        area = QRect(0, 0, attributes.width, attributes.height);
    area &= QRect(0, 0, attributes.width, attributes.height);
    ::XImage* image = ::XGetImage(display_, window, area.x(), area.y(), static_cast<unsigned>(area.width()),
                                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture(area.width(), area.height(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts read each pixel as 0xRRGGBB.
            picture.setPixel(x, y, qRgb((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff));
        }
    }
    XDestroyImage(image);
    // Every screenshot is also saved under E2E_ARTEFACT_DIR, replacing an earlier file of the same
    // name.
    const QString folder = QStringLiteral(E2E_ARTEFACT_DIR);
    QDir().mkpath(folder);
    picture.save(folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
    return picture;
}

QRect DesktopFixture::BoundsOf(const QImage& picture, const QColor& colour)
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

QRect DesktopFixture::FaceOf(const QImage& picture, const QColor& colour, int minimumRun)
{
    QRect face;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0;
        for (int x = 0; x < picture.width(); ++x) {
            // A run adds its first minimumRun pixels at once when it reaches that length, then one
            // pixel for each further match. Shorter runs add nothing: with minimumRun 60, a run of
            // 70 adds x-59..x and then ten more pixels.
            run = picture.pixel(x, y) == colour.rgb() ? run + 1 : 0;
            if (run == minimumRun)
                face |= QRect(x - run + 1, y, run, 1);
            else if (run > minimumRun)
                face |= QRect(x, y, 1, 1);
        }
    }
    return face;
}

bool DesktopFixture::ClickGreyButton(XWindow window, const QImage& picture)
{
    const QRect button = FaceOf(picture, kButtonGrey);
    // A face smaller than 80 by 25 pixels counts as no button, and nothing is clicked.
    if (button.width() < 80 || button.height() < 25)
        return false;
    std::ostringstream command;
    // --sync waits until the pointer has moved before click 1 presses the left button at the
    // face's centre.
    command << "mousemove --sync --window " << window << " " << button.center().x() << " " << button.center().y()
            << " click 1";
    return XdotoolDone(command.str());
}

}  // namespace DarIdadod::Test
