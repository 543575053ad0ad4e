#pragma once

// The companion on a desktop: an X display (scripts/test.sh runs the x11
// suites under Xvfb), openbox as its window manager, the input and power
// recorders so that nothing reaches the real machine, and what the tests
// look at on the screen: windows by title, xdotool, screenshots.

#include "CompanionFixture.h"

#include "support/ChildProcess.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>
#include <string>

// Xlib's own names, without its header: its macros break Qt headers that come
// after it.
struct _XDisplay;

namespace DarIdadod::Test {

using XWindow = unsigned long;  // Xlib's Window

// The faces of the product's text buttons.
inline const QColor kButtonGrey(222, 222, 222);
inline const QColor kOrange(255, 119, 1);

class DesktopFixture : public CompanionFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    _XDisplay* XDisplay() const { return display_; }

    // xdotool with these arguments; its output, or empty when it failed.
    std::string Xdotool(const std::string& arguments);
    // True when xdotool with these arguments succeeded.
    bool XdotoolDone(const std::string& arguments);

    // The visible window of that title, waited for.
    std::optional<XWindow> WaitForWindow(const std::string& title);
    bool WindowVisible(const std::string& title);

    // The window as it is on the screen (or the part `area` of it), written
    // to artefacts/e2e as <name>.png.
    QImage Screenshot(XWindow window, const std::string& name, QRect area = {});

    // The smallest rectangle holding every pixel of `colour`.
    static QRect BoundsOf(const QImage& picture, const QColor& colour);
    // The rows where `colour` fills a run of at least `minimumRun` pixels:
    // a button's face, not the edges of letters drawn in other colours.
    static QRect FaceOf(const QImage& picture, const QColor& colour, int minimumRun = 60);
    // Clicks the window's grey button (cancel, no) as a person would.
    bool ClickGreyButton(XWindow window, const QImage& picture);

    // The companion's settings file in the test's home.
    static constexpr const char* kIniFile = ".config/QUARVEX/DarIdadod2/daridadod.ini";

    const std::string powerLog = home.File("power.log");
    const std::string inputLog = home.File("input.log");

private:
    // A window manager announces itself on the root window.
    bool WindowManagerRuns();

    _XDisplay* display_ = nullptr;
    ChildProcess windowManager_;
};

}  // namespace DarIdadod::Test
