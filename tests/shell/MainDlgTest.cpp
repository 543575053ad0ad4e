// The main window drawn offscreen with a stand-in for its owner: where its
// parts lie, the colours of the tab pictures by state, which tab may be
// chosen when, closing and hiding, the dim overlay and the key chord.

#include "ShellTestSupport.h"
#include "support/EventLoop.h"
#include "views/framework/SessionStatusSource.h"
#include "views/framework/SkinButton.h"
#include "views/main/MainDlg.h"
#include "views/main/MainDlgHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

#include <memory>
#include <vector>

namespace DarIdadod::Shell::Test {
namespace {

using DarIdadod::Test::HasColour;
using DarIdadod::Test::Picture;
using DarIdadod::Test::SaveArtefact;
using View::CMainDlg;
using View::ContentViewKind;

// Stands in for the owner as both handler and session status source. It reports no session,
// records content view switches, and counts diagnostics and closes. Its public flags decide
// whether leaving a view is allowed, whether the controller runs and whether a prompt is up.
class OwnerStandIn final : public View::IMainDlgHandler, public View::ISessionStatusSource {
public:
    void RegisterObserver(View::IControllerObserver*) override {}
    void UnregisterObserver(View::IControllerObserver*) override {}
    bool IsSessionConnected() const override { return false; }
    std::string SessionDeviceName() const override { return {}; }

    View::ISessionStatusSource& SessionStatus() override { return *this; }
    void CreateContentViews(QWidget& area) override { contentArea = &area; }
    // While leaving is refused, the switch fails and nothing is recorded, so the window must keep
    // its current tab.
    bool SwitchContentView(ContentViewKind kind) override
    {
        if (!leaveAllowed)
            return false;
        switches.push_back(kind);
        return true;
    }
    bool CanLeaveContentView() override { return leaveAllowed; }
    bool IsControllerRunning() override { return running; }
    bool IsPromptVisible() override { return promptVisible; }
    void ShowDiagnostic() override { ++diagnostics; }
    void OnMainWindowClosed() override { ++closes; }

    QWidget* contentArea = nullptr;
    std::vector<ContentViewKind> switches;
    bool leaveAllowed = true;
    bool running = false;
    bool promptVisible = false;
    int diagnostics = 0;
    int closes = 0;
};

class MainDlgTest : public ::testing::Test {
protected:
    // Masks off the alpha byte so drawn pixels compare by RGB alone.
    static QRgb At(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xffffff; }
    static QRgb Rgb(const QColor& colour) { return colour.rgb() & 0xffffff; }

    ShippedLanguages language;
    OwnerStandIn owner;
    std::unique_ptr<CMainDlg> window = std::make_unique<CMainDlg>(owner);
};

TEST_F(MainDlgTest, PartsLieWhereTheWindowPlacesThem)
{
    EXPECT_EQ(window->size(), QSize(600, 565));
    EXPECT_EQ(window->windowTitle(), View::CViewLanguage::Text(199));
    EXPECT_EQ(window->objectName(), QStringLiteral("DarIdadodMainDlg"));
    EXPECT_FALSE(window->isVisible()) << "made hidden";
    EXPECT_EQ(window->CaptionBar().geometry(), QRect(0, 0, 600, 30));
    EXPECT_EQ(window->CaptionBar().objectName(), QStringLiteral("DarIdadodCaptionBarWnd"));
    // Four tabs, 1001 to 1004, each 110 wide and 80 high, sit in a row under the 30-high caption
    // bar; for example, tab 1003 starts at x 220.
    for (int i = 0; i < 4; ++i) {
        View::CxSkinButton* tab = window->TabButton(1001 + i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->geometry(), QRect(110 * i, 30, 110, 80)) << "tab " << 1001 + i;
    }
    EXPECT_EQ(owner.contentArea, &window->ContentArea()) << "the content views are made inside the content area";
    // The content area starts at y 110 and is 565 - 40 - 1 - 110 = 414 high, ending at y 524, one
    // row above the status bar at 525.
    EXPECT_EQ(window->ContentArea().geometry(), QRect(0, 110, 600, 565 - 40 - 1 - 110));
    EXPECT_EQ(window->StatusBar().geometry(), QRect(0, 525, 600, 40));
    EXPECT_EQ(window->SelectedTab(), 1001);
    // Construction switched exactly once, to the pairing view.
    EXPECT_EQ(owner.switches, std::vector{ContentViewKind::Pairing});

    const QImage picture = Picture(*window);
    SaveArtefact(picture, "main-window-layout");
    const QRgb border = Rgb(CMainDlg::kBorderColour);
    EXPECT_EQ(At(picture, 0, 300), border) << "left border line";
    EXPECT_EQ(At(picture, 599, 300), border) << "right border line";
    EXPECT_EQ(At(picture, 300, 564), border) << "bottom border line";
    // x 520 lies right of the last tab, which ends at x 440.
    EXPECT_EQ(At(picture, 520, 70), Rgb(View::kTabStripColour)) << "tab strip beside the tabs";
    EXPECT_EQ(At(picture, 300, 300), Rgb(CMainDlg::kContentColour)) << "an empty content area";
}

TEST_F(MainDlgTest, TabPicturesShowTheirStateInLabelColourAndIcon)
{
    for (const View::TabSpec& tab : View::kTabSpecs) {
        const View::ButtonSkin skin = View::MakeTabSkin(tab, View::CViewLanguage::Text(tab.labelText));
        const std::string name = "tab-" + std::to_string(tab.controlId);
        SaveArtefact(skin.normal, name + "-normal");
        SaveArtefact(skin.over, name + "-over");
        SaveArtefact(skin.down, name + "-down");
        const QRect band = View::TabLabelBand();
        // The icon rectangle for a 34 by 30 icon, where the normal, hover and pressed pictures
        // must differ.
        const QRect icon = View::TabIconRect(QSize(34, 30));
        for (const QImage* picture : {&skin.normal, &skin.over, &skin.down, &skin.disabled}) {
            EXPECT_EQ(picture->size(), QSize(110, 80));
            EXPECT_EQ(At(*picture, 1, 1), Rgb(View::kTabStripColour));
            // x 108, y 40 lies beside the icon and must show only the strip colour.
            EXPECT_EQ(At(*picture, 108, 40), Rgb(View::kTabStripColour)) << "nothing between icon and band edge";
        }
        EXPECT_TRUE(HasColour(skin.normal, View::kTabLabelNormal, band)) << name;
        EXPECT_FALSE(HasColour(skin.normal, View::kTabLabelSelected, band)) << name;
        EXPECT_TRUE(HasColour(skin.over, View::kTabLabelHover, band)) << name;
        EXPECT_TRUE(HasColour(skin.down, View::kTabLabelSelected, band)) << name;
        // The selected tab is disabled, and its disabled picture is the pressed one.
        EXPECT_EQ(skin.disabled, skin.down) << "the selected tab looks pressed";
        EXPECT_NE(skin.normal.copy(icon), skin.over.copy(icon)) << name << ": hover icon";
        EXPECT_NE(skin.normal.copy(icon), skin.down.copy(icon)) << name << ": pressed icon";
        EXPECT_EQ(skin.normal.copy(0, 0, 110, 10), skin.down.copy(0, 0, 110, 10)) << "the icon starts at y 11";
    }
    // On the window: the selected tab is drawn white, the others in their grey.
    const QImage picture = Picture(*window);
    // The band from y 76 to 110 holds the tab labels; only the first, selected tab has white text.
    EXPECT_TRUE(HasColour(picture, View::kTabLabelSelected, QRect(0, 30 + 46, 110, 34)));
    EXPECT_TRUE(HasColour(picture, View::kTabLabelNormal, QRect(110, 30 + 46, 110, 34)));
    EXPECT_FALSE(HasColour(picture, View::kTabLabelSelected, QRect(110, 30 + 46, 110, 34)));
}

TEST_F(MainDlgTest, SettingsTabOnlyWhileTheControllerRunsAndARefusingViewKeepsItsTab)
{
    // With running false, settings is refused and 1001 stays selected.
    EXPECT_FALSE(window->SelectTab(1002)) << "settings before the controller runs";
    EXPECT_EQ(window->SelectedTab(), 1001);
    // The selected tab is disabled so it cannot be pressed again, while the others stay enabled.
    EXPECT_FALSE(window->TabButton(1001)->isEnabled());
    EXPECT_TRUE(window->TabButton(1002)->isEnabled());

    EXPECT_TRUE(window->SelectTab(1003));
    EXPECT_TRUE(window->TabButton(1001)->isEnabled()) << "the previous tab is enabled again";
    EXPECT_FALSE(window->TabButton(1003)->isEnabled());

    owner.running = true;
    EXPECT_TRUE(window->SelectTab(1002));
    EXPECT_EQ(owner.switches.back(), ContentViewKind::Setting);

    owner.leaveAllowed = false;
    // While leaving is refused, SelectTab fails and the enabled states of the tabs are unchanged.
    EXPECT_FALSE(window->SelectTab(1004));
    EXPECT_EQ(window->SelectedTab(), 1002);
    EXPECT_FALSE(window->TabButton(1002)->isEnabled());
    EXPECT_TRUE(window->TabButton(1004)->isEnabled());
}

TEST_F(MainDlgTest, CloseHidesOnlyWhenTheViewLetsGoAndEscapeHidesAtOnce)
{
    window->show();
    owner.leaveAllowed = false;
    // close asks CanLeaveContentView; while it refuses, the window stays shown and
    // OnMainWindowClosed is not called.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(owner.closes, 0);

    owner.leaveAllowed = true;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(owner.closes, 1);

    window->show();
    owner.leaveAllowed = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    // Escape hides the window but is not counted as a close.
    EXPECT_FALSE(window->isVisible()) << "Escape does not ask the view";
    EXPECT_EQ(owner.closes, 1);

    // As the application ends, its event loop closes every window: a refusal would keep it running.
    window->show();
    // After SetExiting, close succeeds without asking the view or the owner.
    window->SetExiting();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(owner.closes, 1) << "nobody is asked at exit";
}

TEST_F(MainDlgTest, DimOverlayCoversTheShownWindowOnlyWhileAPromptIsUp)
{
    // A prompt shown while the window is hidden dims nothing.
    window->OnPromptShown();
    EXPECT_FALSE(window->DimOverlay().isVisible()) << "a hidden window is not dimmed";

    window->move(40, 60);
    window->show();
    window->OnPromptShown();
    EXPECT_TRUE(window->DimOverlay().isVisible());
    // The overlay covers the frame geometry, title frame included, and follows the window when it
    // moves.
    EXPECT_EQ(window->DimOverlay().geometry(), window->frameGeometry());
    window->move(90, 20);
    EXPECT_EQ(window->DimOverlay().geometry().topLeft(), window->frameGeometry().topLeft()) << "it follows";
    window->OnPromptHidden();
    EXPECT_FALSE(window->DimOverlay().isVisible());

    // Shown again while the prompt is up: dimmed again.
    window->hide();
    // The prompt state is checked when the window is shown, so a window shown while a prompt is up
    // is dimmed.
    owner.promptVisible = true;
    window->show();
    EXPECT_TRUE(window->DimOverlay().isVisible());
}

TEST_F(MainDlgTest, KeyChordOnAnyWindowAsksForTheDiagnosticWindowAndEnterIsSwallowed)
{
    window->show();
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    auto press = [handle](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        // Keys go to the window handle, so the chord is seen at the window level.
        QApplication::sendEvent(handle, &down);
    };
    press(Qt::Key_D);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_S);
    // D followed by four S is not yet the whole chord; F9 completes it and asks the owner exactly
    // once.
    EXPECT_EQ(owner.diagnostics, 0);
    press(Qt::Key_F9);
    EXPECT_EQ(owner.diagnostics, 1);

    // Enter would press the focused tab; it does nothing in the main window.
    window->TabButton(1003)->setFocus();
    // Return on the focused tab 1003 is swallowed, so 1001 stays selected.
    press(Qt::Key_Return);
    EXPECT_EQ(window->SelectedTab(), 1001);
}

TEST_F(MainDlgTest, EachTabInEnglishAndKorean)
{
    // With running set, every tab may be selected, settings included.
    owner.running = true;
    const QString title = window->windowTitle();
    for (const char* code : {"en", "ko"}) {
        ASSERT_TRUE(language.languages.SwitchToCode(code));
        // The switch runs ReloadTexts, which rebuilds the window's texts and tab pictures in the
        // new language.
        View::ApplyLanguageSwitch([this] { window->ReloadTexts(); });
        for (const View::TabSpec& tab : View::kTabSpecs) {
            ASSERT_TRUE(window->SelectTab(tab.controlId));
            SaveArtefact(Picture(*window), std::string("main-window-") + code + "-" + std::to_string(tab.controlId));
        }
        const View::ButtonSkin skin =
            View::MakeTabSkin(View::kTabSpecs[0], View::CViewLanguage::Text(View::kTabSpecs[0].labelText));
        // The first tab's normal picture must equal a skin freshly made from the current
        // language's label.
        EXPECT_EQ(window->TabButton(1001)->Skin().normal, skin.normal) << code << ": tab pictures rebuilt";
    }
    EXPECT_EQ(window->windowTitle(), title) << "the title keeps its text after a switch";
}

}  // namespace
}  // namespace DarIdadod::Shell::Test
