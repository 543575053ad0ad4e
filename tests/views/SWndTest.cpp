// The diagnostic window: its lines for each combination of session and
// relay, a record asked for before every paint and by the reload button,
// texts from a phone that try to break lines, and closing it.

#include "PromptFixture.h"
#include "views/framework/ViewHandlers.h"
#include "views/info/SWnd.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QTest>

namespace DarIdadod::View::Test {
namespace {

// The lines are checked against this colour with a tolerance, because antialiased text seldom
// reaches it exactly.
const QColor kBlue(0, 0, 255);
const QColor kFrame(204, 204, 204);
// A PC identifier is a SHA-256 in hex.
const std::string kUdid = "5f2d8c0e4b7a49d1a3e6c2b8f0917d4e9a0c3b6e1f48d27a5c9e0b3f6a1d4c87";

// Copies its record into the window's request and counts the requests, so a test sets the record
// before painting and checks how often it was asked.
class ScriptedStatus final : public ISWndHandler {
public:
    void GetStatusInfo(DiagnosticRecord& filled) override
    {
        ++asked;
        filled = record;
    }
    DiagnosticRecord record;
    int asked = 0;
};

// Without a relay, the address and port stay at their defaults. Without a session, no phone data
// is set. overRelay follows relayKnown only when connected. The round trip is always 38.
DiagnosticRecord Record(bool relayKnown, bool connected)
{
    DiagnosticRecord record;
    record.pcUdid = kUdid;
    record.protocolVersion = "1.6";
    if (relayKnown) {
        record.relayAddress = "relay.example.invalid";
        record.relayPort = 7000;
    }
    if (connected) {
        record.hasSession = true;
        record.overRelay = relayKnown;
        record.phoneProtocolVersion = "1.5";
        record.phonePlatform = "android";
    }
    record.roundTripTime = 38;
    return record;
}

class SWndTest : public PromptTest {
protected:
    void SetUp() override
    {
        PromptTest::SetUp();
        // The window takes the status handler's address; status_ is declared first, so it outlives
        // the window.
        window_ = MakeView<CSWnd>(&status_);
        window_->CreatePopup(QString::fromLatin1(CSWnd::kWindowName), CSWnd::kSize, false);
        // OnShowView runs before show, as when the view is shown.
        window_->OnShowView();
        window_->show();
    }
    void TearDown() override { window_.reset(); }

    ScriptedStatus status_;
    ViewPtr<CSWnd> window_;
};

TEST_F(SWndTest, LinesForEachSessionAndRelayAreDrawnInBlue)
{
    using Lines = std::vector<std::string>;
    const std::string& udid = kUdid;
    const struct {
        const char* name;
        bool relayKnown;
        bool connected;
        Lines lines;
    } cases[] = {
        {"connected-relay", true, true,
         {udid, "My PV : 1.6", "relay.example.invalid:7000", "Connected Mobile PV : 1.5",
          "Connected Mobile Platform : android", "Network Delay ; 38"}},
        {"connected-no-relay", false, true,
         {udid, "My PV : ???????", "0.0.0.0:0", "Connected Mobile PV : 1.5", "Connected Mobile Platform : android",
          "Network Delay ; 38"}},
        {"not-connected-relay", true, false,
         {udid, "My PV : 1.6", "relay.example.invalid:7000", "Not Connected!", "Network Delay ; 38"}},
        {"not-connected-no-relay", false, false,
         {udid, "My PV : ???????", "0.0.0.0:0", "Not Connected!", "Network Delay ; 38"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        status_.record = Record(c.relayKnown, c.connected);
        const QImage picture = Picture(*window_);
        SaveArtefact(picture, std::string("diagnostic-") + c.name);
        // Painting asks for the record, so Lines reflects the record just set.
        EXPECT_EQ(window_->Lines(), c.lines) << "the record of this paint";
        for (int i = 0; i < static_cast<int>(c.lines.size()); ++i) {
            const QRect line = window_->LineRect(i);
            EXPECT_EQ(line.left(), 10);
            EXPECT_EQ(line.top(), i == 0 ? 30 : window_->LineRect(i - 1).bottom() + 1 + 10);
            EXPECT_TRUE(HasNearColour(picture, kBlue, line, 30)) << "line " << i;
            EXPECT_LT(line.bottom(), window_->ReloadButton()->y()) << "line " << i << " under the reload button";
        }
        // The rectangle at the index one past the last line must hold no blue, so no extra line is
        // drawn.
        EXPECT_FALSE(HasNearColour(picture, kBlue, window_->LineRect(static_cast<int>(c.lines.size())), 30))
            << "a line too many";
    }
    // The first line's rectangle must be at least as wide as the whole identifier in the line
    // font.
    EXPECT_LE(QFontMetrics(UiFont(CSWnd::kLinePixels, false)).horizontalAdvance(QString::fromStdString(kUdid)),
              window_->LineRect(0).width())
        << "the PC identifier is cut";
    // The bottom frame is the two rows at y 298 and 299; the left frame is the two columns at x 0
    // and 1.
    EXPECT_TRUE(Filled(Picture(*window_), QRect(0, 298, 600, 2), kFrame));
    EXPECT_TRUE(Filled(Picture(*window_), QRect(0, 40, 2, 200), kFrame));
}

TEST_F(SWndTest, EveryPaintAndTheReloadButtonAskForTheRecord)
{
    status_.record = Record(false, false);
    Picture(*window_);
    const int asked = status_.asked;
    EXPECT_GE(asked, 1);
    status_.record = Record(true, true);
    Picture(*window_);
    // One more paint asks exactly once more.
    EXPECT_EQ(status_.asked, asked + 1);
    EXPECT_EQ(window_->Lines()[3], "Connected Mobile PV : 1.5");

    status_.record.roundTripTime = 91;
    QTest::mouseClick(window_->ReloadButton(), Qt::LeftButton);
    // A click may lead to a repaint as well as the reload, so only at least one further request is
    // checked.
    EXPECT_GT(status_.asked, asked + 1);
    EXPECT_EQ(window_->Lines().back(), "Network Delay ; 91");
    const QRect reload = window_->ReloadButton()->geometry();
    // The reload button ends 20 pixels above the 300-pixel bottom edge, at y 279.
    EXPECT_EQ(reload.bottom(), 300 - 20 - 1);
    EXPECT_EQ(reload.height(), 40);
    EXPECT_GE(reload.width(), 160);
    EXPECT_EQ(window_->ReloadButton()->objectName(), QStringLiteral("SWnd Reload"));
}

// A phone chooses its version and platform texts, a relay web API its
// address: none of them adds a line or runs off the window.
TEST_F(SWndTest, TextsFromAPhoneOrServerStayOnTheirLine)
{
    status_.record = Record(true, true);
    // Line breaks and carriage returns each become '?', so the phone's text cannot start a line of
    // its own.
    status_.record.phonePlatform = "android\nNetwork Delay ; 0\r";
    // The line keeps 64 characters of this 5000-character version and then "...".
    status_.record.phoneProtocolVersion = std::string(5000, '9');
    // The control character becomes '?', so the address line reads "relay?[2J:7000".
    status_.record.relayAddress = "relay\x1b[2J";
    const QImage picture = Picture(*window_);
    SaveArtefact(picture, "diagnostic-hostile");
    const std::vector<std::string> lines = window_->Lines();
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[2], "relay?[2J:7000");
    EXPECT_EQ(lines[3], "Connected Mobile PV : " + std::string(64, '9') + "...");
    EXPECT_EQ(lines[4], "Connected Mobile Platform : android?Network Delay ; 0?");
    // The 10-pixel column from x 590 must stay free of blue, so no line runs past the window's
    // right side.
    EXPECT_FALSE(HasNearColour(picture, kBlue, QRect(590, 30, 10, 150), 30)) << "a line runs under the frame";
}

TEST_F(SWndTest, CloseButtonAndCloseRequestsHideIt)
{
    QCloseEvent request;
    // The close event is delivered at once and hides the window with no event loop needed; the
    // caption button below is waited for.
    QCoreApplication::sendEvent(window_.get(), &request);
    EXPECT_FALSE(window_->isVisible());
    window_->OnShowView();
    window_->show();
    ASSERT_NE(window_->CaptionBar()->CloseButton(), nullptr);
    QTest::mouseClick(window_->CaptionBar()->CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(ProcessUntil([this] { return !window_->isVisible(); })) << "the caption's close button";
}

}  // namespace
}  // namespace DarIdadod::View::Test
