// The about view in the content area: its update state for each status the
// launcher can send (any 64-bit value a window message carries), the
// unsupported system, the update button, and how it looks in English and
// Korean.

#include "PromptFixture.h"
#include "views/framework/Palette.h"
#include "views/info/AboutWnd.h"

#include <QTest>

#include <cstdint>
#include <limits>

namespace DarIdadod::View::Test {
namespace {

using State = CAboutWndModel::State;

// The area the view is created in; the centring checks use its width, so the logo is expected at x
// (600 - 120) / 2 = 240, and a centred span has left + right = 599.
constexpr QSize kAreaSize{600, 434};

// Handler whose answers the tests set through its public fields and whose calls it counts, so a
// test can see how often the view checked, updated or marked updates unsupported.
class ScriptedUpdates final : public IAboutWndHandler {
public:
    std::string VersionText() const override { return version; }
    bool IsUpdateUnsupported() const override { return unsupported; }
    // Sets the flag as well as counting it, so a later IsUpdateUnsupported in the same test sees
    // the mark just as the view left it.
    void MarkUpdateUnsupported() override
    {
        unsupported = true;
        ++marks;
    }
    // Each request is counted whatever it returns; returning false tells the view the launcher
    // could not be asked.
    bool StartVersionCheck() override
    {
        ++checks;
        return launcherThere;
    }
    bool StartUpdate() override
    {
        ++updates;
        return updateStarts;
    }

    std::string version = "2.2.0.0";
    bool unsupported = false;
    bool launcherThere = true;
    bool updateStarts = true;
    int marks = 0;
    int checks = 0;
    int updates = 0;
};

// Every test gets a fresh view built in a shown 600 by 434 area, with failure notices collected
// rather than shown.
class AboutWndTest : public PromptTest {
protected:
    void SetUp() override
    {
        PromptTest::SetUp();
        area_.resize(kAreaSize);
        view_ = MakeView<CAboutWnd>(updates_);
        // Notices are stored as text so a test can compare them with the expected text ids, as the
        // update button test does with text 180.
        view_->SetFailureNotice([this](const QString& text) { notices_.push_back(text); });
        // ASSERT stops the test at once if the content view cannot be created, so no test body
        // runs against a view that is not there.
        ASSERT_TRUE(view_->CreateContentView(area_, QString::fromLatin1(CAboutWnd::kWindowName)));
        area_.show();
        view_->show();
    }
    // Drops the view while the area and handler it was built with still exist.
    void TearDown() override { view_.reset(); }

    // OnShowView is what starts a new check, so each call here is one appearance and, on a
    // supported system, one entry in updates_.checks.
    void Show()
    {
        view_->OnShowView();
        view_->show();
    }
    // Saves the picture under the "about-" prefix, for instance "about-update-ko", so it can be
    // looked at by hand.
    QImage Shot(const std::string& name)
    {
        QImage picture = Picture(*view_);
        SaveArtefact(picture, "about-" + name);
        return picture;
    }

    ScriptedUpdates updates_;
    QWidget area_;
    ViewPtr<CAboutWnd> view_;
    std::vector<QString> notices_;
};

TEST_F(AboutWndTest, EachLauncherStatusGivesItsStateAndOnlyAnUpdateShowsTheButton)
{
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    // Each row pairs a status with the state and status line the view must end in; an empty line
    // goes with UpdateAvailable, where the update button takes the place of the text.
    const struct {
        std::int64_t status;
        State state;
        QString line;
    } cases[] = {
        {1, State::UpToDate, Text(158)},
        {2, State::UpdateAvailable, QString()},
        {3, State::UpdateAvailable, QString()},
        {7, State::Unsupported, QStringLiteral("This OS not support update.")},
        {5, State::CheckFailed, Text(177)},
        {0, State::CheckFailed, Text(177)},
        {4, State::CheckFailed, Text(177)},
        {6, State::CheckFailed, Text(177)},
        {-1, State::CheckFailed, Text(177)},
        {kMax, State::CheckFailed, Text(177)},
        {kMin, State::CheckFailed, Text(177)},
        // Not cut to 32 bits on the way: these are no 1 and no 7.
        {0x100000001, State::CheckFailed, Text(177)},
        {0x100000007, State::CheckFailed, Text(177)},
    };
    // Every row starts from a fresh appearance, so the check count at the end must equal the
    // number of rows, 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Cleared each round because the row for status 7 marks the system unsupported, which
        // would stop the next Show from starting a check.
        updates_.unsupported = false;
        Show();
        // ASSERT rather than EXPECT: if the view were not waiting for a status, the expectations
        // after the status would prove nothing.
        ASSERT_EQ(view_->Model().CurrentState(), State::Checking);
        EXPECT_EQ(view_->StatusText(), Text(176));
        EXPECT_FALSE(view_->UpdateButton()->isVisible());

        // The status is passed as the full 64-bit value, so 0x100000001 must fail rather than read
        // as 1.
        view_->OnLauncherStatus(c.status);
        EXPECT_EQ(view_->Model().CurrentState(), c.state);
        EXPECT_EQ(view_->StatusText(), c.line);
        EXPECT_EQ(view_->UpdateButton()->isVisible(), c.state == State::UpdateAvailable);
        EXPECT_EQ(updates_.unsupported, c.state == State::Unsupported) << "NotSupportOS written for status 7 only";
    }
    EXPECT_EQ(updates_.checks, static_cast<int>(std::size(cases))) << "one check per appearance";
}

TEST_F(AboutWndTest, AnUnsupportedSystemNeverStartsTheLauncher)
{
    updates_.unsupported = true;
    Show();
    Show();
    EXPECT_EQ(updates_.checks, 0);
    EXPECT_EQ(view_->Model().CurrentState(), State::Unsupported);
    EXPECT_EQ(view_->StatusText(), QStringLiteral("This OS not support update."));
    // The view never asked for this status, so it must stay Unsupported with no button.
    view_->OnLauncherStatus(2);
    EXPECT_EQ(view_->Model().CurrentState(), State::Unsupported) << "a status nobody asked for";
    EXPECT_FALSE(view_->UpdateButton()->isVisible());
}

TEST_F(AboutWndTest, OnlyTheFirstStatusOfACheckTheViewAskedForCounts)
{
    // No check is pending yet, so this status must not reach MarkUpdateUnsupported.
    view_->OnLauncherStatus(7);
    EXPECT_EQ(updates_.marks, 0) << "a status before any check turned updates off";

    // With StartVersionCheck returning false the view must go straight to CheckFailed, and the
    // status 2 that follows must not change that.
    updates_.launcherThere = false;
    Show();
    EXPECT_EQ(view_->Model().CurrentState(), State::CheckFailed) << "no launcher";
    EXPECT_EQ(view_->StatusText(), Text(177));
    view_->OnLauncherStatus(2);
    EXPECT_EQ(view_->Model().CurrentState(), State::CheckFailed);

    // After a started check only the first status counts: 1 gives UpToDate, and the 7 after it
    // neither changes the state nor marks the system.
    updates_.launcherThere = true;
    Show();
    view_->OnLauncherStatus(1);  // the launcher's own message
    view_->OnLauncherStatus(7);  // the wait for it, or anyone else
    EXPECT_EQ(view_->Model().CurrentState(), State::UpToDate);
    EXPECT_EQ(updates_.marks, 0);
}

TEST_F(AboutWndTest, TheUpdateButtonStartsTheLauncherOrSaysItCouldNot)
{
    Show();
    view_->OnLauncherStatus(2);
    ASSERT_TRUE(view_->UpdateButton()->isVisible());
    // The ASSERT above makes sure the button is visible before the click; each click calls
    // StartUpdate once, and only a false result adds a notice.
    QTest::mouseClick(view_->UpdateButton(), Qt::LeftButton);
    EXPECT_EQ(updates_.updates, 1);
    EXPECT_TRUE(notices_.empty());

    updates_.updateStarts = false;
    QTest::mouseClick(view_->UpdateButton(), Qt::LeftButton);
    EXPECT_EQ(updates_.updates, 2);
    EXPECT_EQ(notices_, std::vector<QString>{Text(180)});
}

TEST_F(AboutWndTest, DrawsEveryStateInEnglishAndKorean)
{
    const struct {
        std::string name;
        bool unsupported;
        std::int64_t status;  // 0: none yet
    } states[] = {
        {"checking", false, 0}, {"up-to-date", false, 1}, {"update", false, 2},
        {"check-failed", false, 5}, {"unsupported", true, 0},
    };
    // Texts are reloaded after the language switch, so each layout is measured with the strings of
    // that language.
    for (const std::string language : {"en", "ko"}) {
        UseLanguage(language);
        view_->ReloadTexts();
        for (const auto& s : states) {
            SCOPED_TRACE(language + " " + s.name);
            // The unsupported row relies on the mark being set before Show, so no check starts and
            // no status is needed.
            updates_.unsupported = s.unsupported;
            Show();
            // Zero here means "send nothing" and leaves the view in Checking; sent as a status, 0
            // would give CheckFailed, as the first test shows.
            if (s.status != 0)
                view_->OnLauncherStatus(s.status);
            const QImage picture = Shot(s.name + "-" + language);
            const CAboutWnd::Layout& layout = view_->CurrentLayout();

            EXPECT_EQ(layout.logo.topLeft(), QPoint((kAreaSize.width() - 120) / 2, 35));
            EXPECT_TRUE(ShowsPicture(picture, layout.logo.topLeft(), SkinImageId::AboutLogo, Palette::kWhite));
            // A QRect's bottom and right are inclusive, so + 1 is the first free row or column;
            // the label starts 10 rows under the logo and the number 3 columns after the label.
            EXPECT_EQ(layout.versionLabel.top(), layout.logo.bottom() + 1 + 10);
            EXPECT_EQ(layout.versionNumber.left(), layout.versionLabel.right() + 1 + 3);
            // A centred line has left + right = width - 1 = 599; one pixel of slack allows for a
            // leftover odd pixel.
            EXPECT_LE(std::abs(layout.versionLabel.left() + layout.versionNumber.right() - (kAreaSize.width() - 1)), 1)
                << "the version line is not centred";
            EXPECT_TRUE(HasNearColour(picture, Palette::kOrange, layout.versionNumber, 10)) << "the version in orange";
            EXPECT_TRUE(HasNearColour(picture, Palette::kTextGrey, layout.versionLabel, 10));

            const QRect stores = layout.stores;
            // The store buttons start 30 rows below the status row, and the second starts 15
            // columns after the first.
            EXPECT_EQ(stores.top(), layout.statusRow.bottom() + 1 + 30);
            EXPECT_EQ(view_->SecondStoreButton()->x(), view_->FirstStoreButton()->geometry().right() + 1 + 15);
            EXPECT_LE(std::abs(stores.left() + stores.right() - (kAreaSize.width() - 1)), 1) << "stores not centred";
            EXPECT_TRUE(ShowsPicture(picture, view_->FirstStoreButton()->pos(), SkinImageId::FirstStoreNormal,
                                     Palette::kWhite));
            EXPECT_TRUE(ShowsPicture(picture, view_->SecondStoreButton()->pos(), SkinImageId::SecondStoreNormal,
                                     Palette::kWhite));
            EXPECT_EQ(layout.note.top(), stores.bottom() + 1 + 26);
            EXPECT_TRUE(HasNearColour(picture, Palette::kTextGrey, layout.note, 10)) << "text 159 under the stores";
            // The note starts 26 rows under the stores and must end by row 434 - 10 = 424.
            EXPECT_LE(layout.note.bottom(), kAreaSize.height() - 10) << "text 159 runs off the view";

            // With the button shown it must lie inside the status row, show orange, and leave no
            // grey text to its left; otherwise the grey status line must be in the row.
            if (view_->UpdateButton()->isVisible()) {
                const QRect button = view_->UpdateButton()->geometry();
                EXPECT_TRUE(layout.statusRow.contains(button));
                EXPECT_TRUE(HasColour(picture, Palette::kOrange, button));
                // Strip from the view's left edge up to the button, as tall as the status row.
                const QRect leftOfButton(0, layout.statusRow.top(), button.left(), layout.statusRow.height());
                EXPECT_FALSE(HasNearColour(picture, Palette::kTextGrey, leftOfButton, 10))
                    << "a status line beside the update button";
            } else {
                EXPECT_TRUE(HasNearColour(picture, Palette::kTextGrey, layout.statusRow, 10)) << "the status line";
            }
        }
    }
}

}  // namespace
}  // namespace DarIdadod::View::Test
