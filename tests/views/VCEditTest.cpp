/*
 * Checks CVCEdit's digits-only filter on typed and pasted text, its masked echo and its cue text.
 * Each test puts a fresh 80x24 edit at 10,10 on a white 300x120 panel with a 12-point font. Typing
 * goes through QTest key events and pasting through the clipboard, so both input paths are
 * covered.
 */
#include "views/framework/VCEdit.h"

#include "WidgetTestSupport.h"
#include "views/framework/UiFonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace DarIdadod::View {
namespace {

namespace Support = DarIdadod::Test;

class VCEditTest : public ::testing::Test {
protected:
    // The application must exist before SetUp makes any widget.
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }

    void SetUp() override
    {
        panel_ = std::make_unique<QWidget>();
        panel_->resize(300, 120);
        panel_->setAutoFillBackground(true);
        panel_->setPalette(QPalette(Qt::white));
        // edit_ is declared after panel_, so it is destroyed first and leaves the panel before the
        // panel is deleted.
        edit_ = std::make_unique<CVCEdit>(panel_.get());
        edit_->setGeometry(10, 10, 80, 24);
        edit_->setFont(UiFontPoints(12, false));
        panel_->show();
    }

    std::unique_ptr<QWidget> panel_;
    std::unique_ptr<CVCEdit> edit_;
};

TEST_F(VCEditTest, DigitsOnlyKeepsLettersOutTypedOrPasted)
{
    edit_->SetDigitsOnly(true);
    edit_->setMaxLength(5);

    // Only 1, 2 and 3 get in; the letters, the dash and the space are dropped.
    QTest::keyClicks(edit_.get(), QStringLiteral("1a2-b 3"));
    EXPECT_EQ(edit_->text(), QStringLiteral("123"));
    QTest::keyClick(edit_.get(), Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(edit_->text(), QStringLiteral("1237")) << "keypad digits count";
    // Backspace removes the 7, Home goes to the start, and Delete removes the 1: "1237" becomes
    // "123", then "23".
    QTest::keyClick(edit_.get(), Qt::Key_Backspace);
    QTest::keyClick(edit_.get(), Qt::Key_Home);
    QTest::keyClick(edit_.get(), Qt::Key_Delete);
    EXPECT_EQ(edit_->text(), QStringLiteral("23")) << "the editing keys work";

    QGuiApplication::clipboard()->setText(QStringLiteral("45x"));
    QTest::keyClick(edit_.get(), Qt::Key_End);
    // "45x" is refused whole, not cut down to "45".
    QTest::keySequence(edit_.get(), QKeySequence::Paste);
    EXPECT_EQ(edit_->text(), QStringLiteral("23")) << "pasted letters are refused";
    QGuiApplication::clipboard()->setText(QStringLiteral("4567"));
    // With "23" already in and a limit of 5, only "456" fits and the 7 is dropped.
    edit_->paste();
    EXPECT_EQ(edit_->text(), QStringLiteral("23456")) << "pasted digits are taken, up to the length limit";
}

TEST_F(VCEditTest, DigitsOnlyStillLetsTheWindowSeeEscapeAndEnter)
{
    edit_->SetDigitsOnly(true);
    // reachesWindow means the edit leaves the key unaccepted, so it passes on to the parent.
    const struct {
        const char* label;
        Qt::Key key;
        const char* text;
        bool reachesWindow;
    } keys[] = {
        {"a letter", Qt::Key_A, "a", false},
        {"Escape", Qt::Key_Escape, "\x1b", true},
        {"Return", Qt::Key_Return, "\r", true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.label);
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
        QApplication::sendEvent(edit_.get(), &press);
        // A refused letter is accepted and so swallowed, while Escape and Return stay unaccepted.
        EXPECT_EQ(!press.isAccepted(), k.reachesWindow);
    }
    EXPECT_TRUE(edit_->text().isEmpty());
}

TEST_F(VCEditTest, PlainModeTakesAnyTextAndMaskedModeHidesIt)
{
    // Without digits-only, any text goes in; the limit of 4 keeps "ab12".
    edit_->setMaxLength(4);
    QTest::keyClicks(edit_.get(), QStringLiteral("ab12cd"));
    EXPECT_EQ(edit_->text(), QStringLiteral("ab12"));

    edit_->SetMasked(true);
    EXPECT_EQ(edit_->echoMode(), QLineEdit::Password);
    // Password echo shows substitute characters, so the displayed text differs from the text.
    EXPECT_NE(edit_->displayText(), edit_->text());

    // The second edit lives on the stack and is destroyed when the test ends, before the fixture's
    // panel.
    CVCEdit cue(panel_.get());
    cue.setGeometry(100, 10, 100, 24);
    cue.setFont(UiFontPoints(12, false));
    cue.SetCueText(QStringLiteral("4 digits"));
    cue.SetDigitsOnly(true);
    cue.SetMasked(true);
    cue.show();
    EXPECT_EQ(cue.placeholderText(), QStringLiteral("4 digits"));
    // The left 210x44 of the panel holds both edits.
    Support::SaveArtefact(Support::Picture(*panel_).copy(0, 0, 210, 44), "edits_masked_and_cue");
}

}  // namespace
}  // namespace DarIdadod::View
