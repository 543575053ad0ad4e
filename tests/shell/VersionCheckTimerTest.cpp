// The 4-hour timer: at each period's end the check runs only when one is
// due by ForceUpdateCheckDate and the platform is not marked unsupported;
// then the timer stops until the result restarts it.

#include "shell/VersionCheckTimer.h"
#include "storage/SettingsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ctime>
#include <string>

namespace DarIdadod::Test {
namespace {

using namespace Shell;

TEST(VersionCheckTimerTest, ChecksOnlyWhenDueAndStopsUntilRestarted)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const std::int64_t now = std::time(nullptr);
    const struct {
        const char* label;
        std::string checkDate;  // empty: never checked
        std::string unsupported;
        bool checks;
    } cases[] = {
        {"never checked", "", "", true},
        {"checked an hour ago", std::to_string(now - 3600), "", false},
        {"checked two days ago", std::to_string(now - 2 * 86400), "", true},
        {"not a number", "soon", "", true},
        {"due, but unsupported", "", "Y", false},
        {"due, lower-case y does not count", "", "y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempHome home;
        if (!c.checkDate.empty()) {
            ASSERT_TRUE(WriteIniValue(kIniForceUpdateCheckDate, c.checkDate));
        }
        if (!c.unsupported.empty()) {
            ASSERT_TRUE(WriteIniValue(kIniNotSupportOS, c.unsupported));
        }
        int checks = 0;
        CVersionCheckTimer timer([&] { ++checks; });
        timer.Restart();
        EXPECT_EQ(timer.IsRunning(), c.unsupported != "Y");
        EXPECT_EQ(timer.Tick(), c.checks);
        EXPECT_EQ(checks, c.checks ? 1 : 0);
        // A started check stops the timer; otherwise it keeps its period.
        EXPECT_EQ(timer.IsRunning(), !c.checks && c.unsupported != "Y");
        if (c.checks) {
            timer.Restart();
            EXPECT_TRUE(timer.IsRunning());
        }
    }
}

}  // namespace
}  // namespace DarIdadod::Test
