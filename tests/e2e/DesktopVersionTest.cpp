// The version check's question on a desktop, under Xvfb with openbox
// (scripts/test.sh gives the x11 suites a display of their own): an update
// that may be taken is offered in the application's message box, found by
// its title as any desktop tool would; declining it lets the start go on.

#include "DesktopFixture.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <string>

namespace DarIdadod::Test {
namespace {

// Ends in ".ini"; nobody listens there, and declining never goes there.
const std::string kLink = "http://127.0.0.1:9/QxVersion.ini";
constexpr const char* kMessageBoxTitle = "DarIdadod2MessageBox";

class DesktopVersionTest : public DesktopFixture {
protected:
    void TearDown() override
    {
        DesktopFixture::TearDown();
        if (servers.Pid() > 0) {
            servers.Signal(SIGTERM);
            servers.WaitExit(kLineLimit);
        }
    }

    ChildProcess servers;
};

TEST_F(DesktopVersionTest, AnAvailableUpdateIsOfferedInAMessageBoxAndNoStartsTheCompanion)
{
    PointAtVersionService(home, servers, {"--max-ver", "2.2.0.1", "--min-ver", "2.2.0.0", "--app-link", kLink});
    ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, CompanionEnvironment()));
    const auto line = companion.WaitForLineStartingWith("Version check: ", kLineLimit);
    ASSERT_TRUE(line) << "no version line";
    EXPECT_EQ(*line, "Version check: update available (" + kLink + ")");

    const auto box = WaitForWindow(kMessageBoxTitle);
    ASSERT_TRUE(box) << "the update was not offered in a message box";
    // Mapped is not yet painted: wait for the orange Yes button.
    QImage picture;
    ASSERT_TRUE(WaitUntil([&] {
        picture = Screenshot(*box, "version-update-available-x11");
        return !FaceOf(picture, kOrange).isEmpty();
    })) << "the box's Yes button";
    ASSERT_TRUE(ClickGreyButton(*box, picture)) << "no No button to click";
    ASSERT_TRUE(companion.WaitForLineStartingWith("DarIdadod2 ready: ", kLineLimit))
        << "declining the update did not start the companion";
    EXPECT_FALSE(WindowVisible(kMessageBoxTitle));
}

}  // namespace
}  // namespace DarIdadod::Test
