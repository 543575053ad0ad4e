/*
 * Checks the skinned button: it takes its size from its normal picture, chooses the picture for
 * its state, falls back when a picture is missing, and handles text and keyboard use. Solid
 * one-colour pictures make the chosen picture readable from a single pixel. Each test has a window
 * with two buttons, the second below the first, so Tab has somewhere to go. Tests that need real
 * focus call Activate first.
 */
#include "views/framework/SkinButton.h"

#include "WidgetTestSupport.h"
#include "views/framework/UiFonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace DarIdadod::View {
namespace {

namespace Support = DarIdadod::Test;

// One distinct colour per picture, so a sampled pixel names the picture that was drawn.
const QColor kNormal(200, 0, 0);
const QColor kDown(0, 160, 0);
const QColor kOver(0, 0, 200);
const QColor kDisabled(200, 200, 0);
const QColor kFocus(200, 0, 200);

// A picture filled with one colour, 60x24 by default.
QImage Solid(const QColor& colour, QSize size = QSize(60, 24))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

ButtonSkin FiveColours()
{
    return ButtonSkin{Solid(kNormal), Solid(kDown), Solid(kOver), Solid(kDisabled), Solid(kFocus)};
}

// Sends an enter event at local point (5,5), or a leave event, so the button's hover state changes
// without moving the real pointer.
void Hover(CxSkinButton& button, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
}

class SkinButtonTest : public ::testing::Test {
protected:
    // The widgets application is made once for the whole suite.
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }

    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(200, 100);
        first_ = std::make_unique<CxSkinButton>(window_.get());
        second_ = std::make_unique<CxSkinButton>(window_.get());
        second_->move(0, 50);
    }

    // Shows the window and makes it the active one, so that focus is real.
    void Activate()
    {
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    std::unique_ptr<QWidget> window_;
    std::unique_ptr<CxSkinButton> first_;
    std::unique_ptr<CxSkinButton> second_;
};

TEST_F(SkinButtonTest, TakesTheSizeOfItsNormalPicture)
{
    // The button resizes to its normal picture, here 60x24.
    first_->SetSkin(FiveColours());
    EXPECT_EQ(first_->size(), QSize(60, 24));
    first_->SetSkin(ButtonSkin{.normal = Solid(kNormal, QSize(36, 72))});
    EXPECT_EQ(first_->size(), QSize(36, 72)) << "a new skin replaces the old size";
}

TEST_F(SkinButtonTest, PicksThePictureOfItsState)
{
    ASSERT_NO_FATAL_FAILURE(Activate());
    struct Case {
        const char* label;
        std::function<void(CxSkinButton&)> arrange;
        QColor expected;
    };
    // Read together, the cases set the priority: disabled beats held down, down beats hover, hover
    // beats focus, and focus beats idle.
    const Case cases[] = {
        {"idle", [](CxSkinButton&) {}, kNormal},
        {"pointer over it", [](CxSkinButton& b) { Hover(b, true); }, kOver},
        {"pointer gone again", [](CxSkinButton& b) { Hover(b, true); Hover(b, false); }, kNormal},
        {"pressed", [](CxSkinButton& b) { b.setDown(true); }, kDown},
        {"pressed with the pointer over it", [](CxSkinButton& b) { Hover(b, true); b.setDown(true); }, kDown},
        {"held down by its owner", [](CxSkinButton& b) { b.SetHeldDown(true); }, kDown},
        {"disabled", [](CxSkinButton& b) { b.setEnabled(false); }, kDisabled},
        {"disabled and held down", [](CxSkinButton& b) { b.SetHeldDown(true); b.setEnabled(false); }, kDisabled},
        {"focused", [](CxSkinButton& b) { b.setFocus(); }, kFocus},
        {"focused with the pointer over it", [](CxSkinButton& b) { b.setFocus(); Hover(b, true); }, kOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new button per case, so no state carries over from the case before.
        CxSkinButton button(window_.get());
        button.SetSkin(FiveColours());
        button.show();
        // Only the events below decide where the pointer is.
        Hover(button, false);
        c.arrange(button);
        const QImage picture = Support::Picture(button);
        // Point (30,12) is the centre of the 60x24 picture, away from any edge.
        EXPECT_EQ(Support::ColourName(picture.pixel(30, 12)), c.expected.name().toStdString());
    }
}

TEST_F(SkinButtonTest, MissingPicturesFallBack)
{
    CxSkinButton button(window_.get());
    // Only the normal picture is given; the rest stay empty.
    button.SetSkin(ButtonSkin{.normal = Solid(kNormal)});
    button.show();
    Hover(button, true);
    EXPECT_EQ(Support::Picture(button).pixel(30, 12), kNormal.rgb()) << "no hover picture: the normal one";
    button.setDown(true);
    EXPECT_EQ(Support::Picture(button).pixel(30, 12), kNormal.rgb()) << "no down picture: the normal one";
    button.setDown(false);
    button.setEnabled(false);
    // With no disabled picture, the face colour of the palette is drawn.
    EXPECT_EQ(Support::Picture(button).pixel(30, 12), button.palette().color(QPalette::Button).rgb())
        << "no disabled picture: the button face";
}

TEST_F(SkinButtonTest, PressedTextMovesByOnePixelAndDisabledTextIsEmbossed)
{
    const QColor plate(0, 0, 120);
    CxSkinButton button(window_.get());
    const QImage plateImage = Solid(plate, QSize(80, 30));
    // The same plate for normal, down and disabled, so only the text can differ between the three
    // pictures.
    button.SetSkin(ButtonSkin{.normal = plateImage, .down = plateImage, .disabled = plateImage});
    button.setFont(UiFont(22, true));
    button.setText(QStringLiteral("HI"));
    button.SetTextColour(Qt::black);
    button.show();

    const QImage idle = Support::Picture(button);
    button.setDown(true);
    const QImage pressed = Support::Picture(button);
    button.setDown(false);
    button.setEnabled(false);
    const QImage disabled = Support::Picture(button);
    Support::SaveArtefact(idle, "skin_button_text_idle");
    Support::SaveArtefact(pressed, "skin_button_text_pressed");
    Support::SaveArtefact(disabled, "skin_button_text_disabled");

    const QRect idleText = Support::BoundsOfColour(idle, Qt::black);
    ASSERT_FALSE(idleText.isEmpty());
    // The plate is 80 wide, so centred text has its centre near x = 40, within 2 pixels.
    EXPECT_NEAR(idleText.center().x(), 40, 2) << "the text is centred";
    // Pressed text is the idle text shifted one pixel right and one down.
    EXPECT_EQ(Support::BoundsOfColour(pressed, Qt::black), idleText.translated(1, 1));

    const QRect grey = Support::BoundsOfColour(disabled, QColor::fromRgb(CxSkinButton::kGreyText));
    const QRect highlight = Support::BoundsOfColour(disabled, QColor::fromRgb(CxSkinButton::kHighlight));
    EXPECT_EQ(grey, idleText) << "the grey text stands where the text was";
    // Bottom-right corners are compared, because the highlight copy lies one pixel down and right
    // and its box reaches one pixel beyond the grey one.
    EXPECT_EQ(highlight.bottomRight(), idleText.bottomRight() + QPoint(1, 1)) << "its highlight one pixel lower right";
}

TEST_F(SkinButtonTest, KeyboardReachesAndPressesIt)
{
    const TextButtonLook look = OrangeButtonLook(UiFont(PointsToPixels(13), true), QSize(110, 40), true);
    first_->SetTextSkin(look, QStringLiteral("Retry"));
    second_->SetTextSkin(look, QStringLiteral("Disconnect"));
    ASSERT_NO_FATAL_FAILURE(Activate());
    // Focus from a mouse click should draw no dark focus cue.
    first_->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(Support::HasColour(Support::Picture(*first_), QColor(51, 51, 51))) << "a click shows no focus cue";
    // Tab moves the focus on, and keyboard focus does show the cue.
    QTest::keyClick(first_.get(), Qt::Key_Tab);
    EXPECT_TRUE(second_->hasFocus()) << "Tab moves on to the next button";
    const QImage focused = Support::Picture(*second_);
    Support::SaveArtefact(focused, "text_button_keyboard_focus");
    EXPECT_TRUE(Support::HasColour(focused, QColor(51, 51, 51))) << "the keyboard focus shows";

    QSignalSpy clicked(second_.get(), &QAbstractButton::clicked);
    const struct {
        const char* label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier},
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    };
    // Each key should add exactly one click, so the expected count rises by one per key.
    int expected = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.label);
        QTest::keyClick(second_.get(), k.key, k.modifiers);
        EXPECT_EQ(clicked.count(), ++expected);
    }
    // Return held with Control must not click.
    QTest::keyClick(second_.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), expected) << "a chord with Return is not a press";
}

TEST_F(SkinButtonTest, TextButtonsCarryTheirLabelInTheirPictures)
{
    const QFont font = UiFont(PointsToPixels(13), true);
    const QString label = QStringLiteral("Request a pairing key");
    // The label's width in the font used, for the size check below.
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);

    first_->SetTextSkin(OrangeButtonLook(font, QSize(110, 40), true), label);
    second_->SetTextSkin(GreyButtonLook(UiFont(PointsToPixels(10), true), QSize(90, 30), false),
                         QStringLiteral("Cancel"));
    // The label is wider than 110, so the button grows to its width plus 10; for example, a width
    // of 150 gives 160x40, while the short grey label keeps 90x30.
    EXPECT_EQ(first_->size(), QSize(textWidth + 10, 40)) << "widened to the text plus 5 pixels each side";
    EXPECT_EQ(second_->size(), QSize(90, 30));
    EXPECT_EQ(first_->accessibleName(), label);
    EXPECT_TRUE(first_->text().isEmpty()) << "the label is in the picture, not drawn again";

    const struct {
        const char* label;
        const QImage* picture;
        QColor plate;
    } states[] = {
        {"normal", &first_->Skin().normal, QColor(255, 119, 1)},
        {"hover", &first_->Skin().over, QColor(255, 159, 77)},
        {"pressed", &first_->Skin().down, QColor(204, 95, 0)},
        {"grey normal", &second_->Skin().normal, QColor(222, 222, 222)},
        {"grey hover", &second_->Skin().over, QColor(240, 240, 240)},
        {"grey pressed", &second_->Skin().down, QColor(198, 198, 198)},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.label);
        // Point x = 3 at mid-height lies on the plate, left of any label.
        EXPECT_EQ(s.picture->pixel(3, s.picture->height() / 2), s.plate.rgb());
        // Orange plates carry a white label and grey plates a grey one.
        EXPECT_TRUE(Support::HasColour(*s.picture, s.plate == QColor(255, 119, 1) || s.plate == QColor(255, 159, 77)
                                                           || s.plate == QColor(204, 95, 0)
                                                       ? QColor(Qt::white)
                                                       : QColor(102, 102, 102)))
            << "the label is drawn";
    }

    // A white window with the buttons side by side gives readable pictures of the normal and
    // hover/pressed states.
    window_->setAutoFillBackground(true);
    window_->setPalette(QPalette(Qt::white));
    second_->move(first_->width() + 10, 0);
    window_->resize(first_->width() + 110, 50);
    window_->show();
    Support::SaveArtefact(Support::Picture(*window_).copy(0, 0, first_->width() + 110, 40), "text_buttons_normal");
    Hover(*first_, true);
    second_->setDown(true);
    Support::SaveArtefact(Support::Picture(*window_).copy(0, 0, first_->width() + 110, 40),
                          "text_buttons_hover_and_pressed");
}

}  // namespace
}  // namespace DarIdadod::View
