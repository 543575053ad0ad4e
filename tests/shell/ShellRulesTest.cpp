// The rules of the desktop shell that need no window: the tray tooltip and
// its cut, where the main window appears, and the diagnostic key chord.

#include "shell/TrayTooltip.h"
#include "views/main/DiagnosticKeyChord.h"
#include "views/main/MainWindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace DarIdadod::Shell {
namespace {

using View::CDiagnosticKeyChord;

TEST(TrayTooltipTest, HeadingAloneOrWithTheNamedPcAndCutAt127Characters)
{
    const QString heading = QStringLiteral("DarIdadod2 - phone remote control");
    EXPECT_EQ(TrayTooltip(heading, QStringLiteral("PC"), {}), heading);
    EXPECT_EQ(TrayTooltip(heading, QStringLiteral("PC name"), QStringLiteral("kim-desk")),
              heading + QStringLiteral("\r\nPC name : kim-desk"));

    const QString longName(200, QLatin1Char('n'));
    const QString cut = TrayTooltip(heading, QStringLiteral("PC"), longName);
    EXPECT_EQ(cut.size(), kTrayTooltipLimit) << "a long name is cut, not refused";
    EXPECT_TRUE(cut.startsWith(heading + QStringLiteral("\r\nPC : nnn")));

    // A name exactly filling the limit stays whole.
    const QString prefix = heading + QStringLiteral("\r\nPC : ");
    const QString exact(kTrayTooltipLimit - prefix.size(), QLatin1Char('x'));
    EXPECT_EQ(TrayTooltip(heading, QStringLiteral("PC"), exact).size(), kTrayTooltipLimit);

    // A character outside the basic plane that straddles the limit is left out whole.
    QString straddling(kTrayTooltipLimit - 1 - prefix.size(), QLatin1Char('y'));
    straddling += QString::fromUcs4(U"\U0001F4F1tail");
    const QString safe = TrayTooltip(heading, QStringLiteral("PC"), straddling);
    EXPECT_EQ(safe.size(), kTrayTooltipLimit - 1);
    EXPECT_FALSE(safe.back().isHighSurrogate());
}

TEST(MainWindowPlacementTest, StoredPositionOnlyWhenBothCaptionEndsAreOnAScreen)
{
    const QSize window(600, 565);
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    const QPoint centred((1920 - 600) / 2, (1080 - 565) / 2);
    const QPoint netCafe(0, -145);
    struct Case {
        const char* label;
        std::optional<QPoint> stored;
        QList<QRect> screens;
        QPoint editionOffset;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, {primary}, {}, centred},
        {"stored on the primary screen", QPoint(100, 200), {primary}, {}, QPoint(100, 200)},
        {"stored across two screens", QPoint(1700, 50), {primary, second}, {}, QPoint(1700, 50)},
        {"stored on a screen that has gone", QPoint(2000, 50), {primary}, {}, centred},
        {"right end off every screen", QPoint(1400, 50), {primary}, {}, centred},
        {"right end exactly at the last column", QPoint(1920 - 590 - 1, 0), {primary}, {}, QPoint(1329, 0)},
        {"left end off every screen", QPoint(-20, 50), {primary}, {}, centred},
        {"net-café edition, nothing stored", std::nullopt, {primary}, netCafe, centred + netCafe},
        {"net-café edition, stored", QPoint(100, 200), {primary}, netCafe, QPoint(100, 200)},
        {"net-café edition above a low screen", std::nullopt, {QRect(0, 0, 800, 600)}, netCafe, QPoint(100, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View::MainWindowPos(c.stored, window, c.screens, c.screens.front(), c.editionOffset), c.expected)
            << c.label;
    }

    // A screen smaller than the window: the offending coordinate goes to the screen's start.
    EXPECT_EQ(View::CentredMainWindowPos(QRect(0, 0, 500, 400), window), QPoint(0, 0));
    EXPECT_EQ(View::CentredMainWindowPos(QRect(1920, 100, 1280, 1024), window), QPoint(1920 + 340, 100 + 229));
}

TEST(DiagnosticKeyChordTest, FiveCountedPressesWhileTheFirstKeyIsHeld)
{
    CDiagnosticKeyChord chord;
    chord.KeyDown(CDiagnosticKeyChord::kHeldKey);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(chord.KeyDown(i % 2 ? CDiagnosticKeyChord::kCountedLetter : CDiagnosticKeyChord::kCountedFunction));
        // The held key repeats its key-down meanwhile: the count stays.
        EXPECT_FALSE(chord.KeyDown(CDiagnosticKeyChord::kHeldKey));
    }
    EXPECT_TRUE(chord.KeyDown(CDiagnosticKeyChord::kCountedLetter)) << "the fifth press opens the diagnostic window";
    EXPECT_EQ(chord.Count(), 0);
    EXPECT_FALSE(chord.KeyDown(CDiagnosticKeyChord::kCountedLetter)) << "counting starts again";
    EXPECT_EQ(chord.Count(), 1);

    // Another key resets; the counted keys without the held one change nothing.
    chord.KeyDown(0x41);
    EXPECT_EQ(chord.Count(), 0);
    chord.KeyDown(CDiagnosticKeyChord::kCountedLetter);
    chord.KeyUp(CDiagnosticKeyChord::kHeldKey);
    EXPECT_EQ(chord.Count(), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(chord.KeyDown(CDiagnosticKeyChord::kCountedLetter));
    EXPECT_EQ(chord.Count(), 1) << "released, the counted keys leave the count as it was";
}

}  // namespace
}  // namespace DarIdadod::Shell
