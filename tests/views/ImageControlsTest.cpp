/*
 * Drives the image-based controls through real mouse, key and accessibility input on a white panel
 * made fresh for each test. The watchers here record every question and notice the controls send
 * their handlers, so the tests can check the order. A check box asks before it flips, a radio
 * group reports only clicks that change the selection, and a page control makes a page current
 * before announcing it. Other tests check sizes derived from pictures, gaps and fonts, and sample
 * pixels of the drawn controls, including a combo box's open list.
 */
#include "views/framework/ControlEvents.h"
#include "views/framework/ImageCheckBox.h"
#include "views/framework/ImageComboBox.h"
#include "views/framework/ImageRadioButton.h"
#include "views/framework/PageControl.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace DarIdadod::View {
namespace {

namespace Support = DarIdadod::Test;

// The label colour given to the controls, then searched for in their pictures.
const QColor kLabelGrey(102, 102, 102);

class ImageControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Support::EnsureWidgetsApplication(); }

    // The white background makes unpainted pixels read as 255,255,255 in the pixel checks.
    void SetUp() override
    {
        panel_ = std::make_unique<QWidget>();
        panel_->resize(600, 200);
        panel_->setAutoFillBackground(true);
        panel_->setPalette(QPalette(Qt::white));
        panel_->show();
    }

    // Sets the pictures, label, font, colours and a 10-pixel gap before SizeToContent, which sizes
    // from them, so it is called after them.
    void StyleCheckBox(CImageCheckBox& box, const QString& label)
    {
        box.SetImages(SkinImage(SkinImageId::CheckBoxChecked), SkinImage(SkinImageId::CheckBoxUnchecked));
        box.SetLabel(label);
        box.SetLabelFont(UiFontPoints(12, false));
        box.SetColours(Qt::white, kLabelGrey);
        box.SetGap(10);
        box.SizeToContent();
        box.show();
    }

    std::unique_ptr<QWidget> panel_;
};

// Answers OnCheckChanging as told and counts the questions.
class CheckAnswer : public IImageCheckBoxEventHandler {
public:
    // Counts every question whatever the answer, so a refused click still shows in asked.
    bool OnCheckChanging(CImageCheckBox* /*box*/) override
    {
        ++asked;
        return allow;
    }
    bool allow = true;
    int asked = 0;
};

TEST_F(ImageControlsTest, CheckBoxAsksItsHandlerBeforeFlipping)
{
    CImageCheckBox box(panel_.get());
    StyleCheckBox(box, QStringLiteral("Start with the desktop"));
    CheckAnswer answer;
    box.SetHandler(&answer);

    answer.allow = false;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(box.IsChecked()) << "the handler kept the box";
    EXPECT_EQ(answer.asked, 1);

    answer.allow = true;
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box.IsChecked());
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.IsChecked()) << "Space clicks it too";
    EXPECT_EQ(answer.asked, 3);

    // A press that leaves the box before the release is no click.
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, box.height() + 20));
    EXPECT_EQ(answer.asked, 3);
    EXPECT_EQ(box.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.accessibleName(), QStringLiteral("Start with the desktop"));
}

TEST_F(ImageControlsTest, CheckBoxSizesToPictureGapAndLabel)
{
    CImageCheckBox box(panel_.get());
    StyleCheckBox(box, QStringLiteral("Allow only new phones"));
    const QFontMetrics metrics(UiFontPoints(12, false));
    const int labelWidth = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                                                QStringLiteral("Allow only new phones")).width();
    // The width is the 18-pixel picture, the 10-pixel gap, one more pixel, then the label's
    // bounding width, so the label starts at x 29.
    EXPECT_EQ(box.width(), 18 + 10 + 1 + labelWidth);
    // The height is the taller of the 18-pixel picture and the font's line height.
    EXPECT_EQ(box.height(), std::max(18, metrics.height()));

    CImageCheckBox bare(panel_.get());
    StyleCheckBox(bare, QString());
    EXPECT_EQ(bare.size(), QSize(18, 18)) << "without a label only the picture counts";

    box.move(10, 10);
    const QImage unchecked = Support::Picture(box);
    box.SetChecked(true);
    const QImage checked = Support::Picture(box);
    Support::SaveArtefact(unchecked, "check_box_unchecked");
    Support::SaveArtefact(checked, "check_box_checked");
    // Orange 255,119,1 in the first 18 columns marks the checked picture; the unchecked picture
    // has none.
    EXPECT_TRUE(Support::HasColour(checked, QColor(255, 119, 1), QRect(0, 0, 18, box.height())))
        << "the checked picture is at the left";
    EXPECT_FALSE(Support::HasColour(unchecked, QColor(255, 119, 1)));
    EXPECT_TRUE(Support::HasColour(checked, kLabelGrey, QRect(29, 0, box.width() - 29, box.height())))
        << "the label follows the gap";
}

TEST_F(ImageControlsTest, AssistiveToolsSeeACheckBoxTheyCanToggle)
{
    CImageCheckBox box(panel_.get());
    StyleCheckBox(box, QStringLiteral("Use a fixed code"));
    CheckAnswer answer;
    box.SetHandler(&answer);

    // Queries the interface that Qt's accessibility layer offers for the box, as a screen reader
    // would.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->role(), QAccessible::CheckBox);
    EXPECT_EQ(described->text(QAccessible::Name), QStringLiteral("Use a fixed code"));
    EXPECT_TRUE(described->state().checkable);
    EXPECT_FALSE(described->state().checked);

    QAccessibleActionInterface* actions = described->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(answer.asked, 1) << "a toggle from a tool is a click: the handler is asked";
    EXPECT_TRUE(described->state().checked);
}

// Counts OnRadioChanged.
class RadioWatcher : public IImageRadioButtonEventHandler {
public:
    // Records Selected() at each notice, so the list shows which option was current when each
    // change was raised.
    void OnRadioChanged(CImageRadioButton* group) override { changes.push_back(group->Selected()); }
    std::vector<int> changes;
};

class ImageRadioTest : public ImageControlsTest {
protected:
    // Gap, offset and spacing are all 10, with three options and one font for the title and the
    // options.
    void StyleGroup(CImageRadioButton& group, bool vertical)
    {
        group.SetImages(SkinImage(SkinImageId::RadioSelected), SkinImage(SkinImageId::RadioUnselected));
        group.SetColours(Qt::white, kLabelGrey);
        group.SetTitle(QStringLiteral("Video player folder"));
        group.SetTitleFont(UiFontPoints(12, false));
        group.SetOptionFont(UiFontPoints(12, false));
        group.SetGap(10);
        group.SetOffset(10);
        group.SetSpacing(10);
        group.SetVertical(vertical);
        group.SetOptions({QStringLiteral("The last folder"), QStringLiteral("This folder"), QStringLiteral("Ask")});
        group.SizeToContent();
        group.show();
    }

    // Clicks near the top-left corner of the option's own widget.
    static void ClickOption(CImageRadioButton& group, int index)
    {
        QTest::mouseClick(group.Option(index), Qt::LeftButton, {}, QPoint(4, 4));
    }
};

TEST_F(ImageRadioTest, ClickingTheCheckedOptionChangesNothing)
{
    CImageRadioButton group(panel_.get());
    StyleGroup(group, false);
    RadioWatcher watcher;
    group.SetHandler(&watcher);
    // No option is selected until one is chosen, so Selected() starts at -1.
    EXPECT_EQ(group.Selected(), -1);

    ClickOption(group, 1);
    EXPECT_EQ(group.Selected(), 1);
    EXPECT_EQ(watcher.changes, std::vector<int>{1});

    ClickOption(group, 1);
    EXPECT_EQ(group.Selected(), 1) << "the checked option never unchecks itself";
    EXPECT_EQ(watcher.changes, std::vector<int>{1}) << "and raises nothing";

    ClickOption(group, 2);
    EXPECT_EQ(group.Selected(), 2);
    EXPECT_FALSE(group.Option(0)->IsChecked() || group.Option(1)->IsChecked()) << "one option at a time";
    EXPECT_EQ(watcher.changes, (std::vector<int>{1, 2}));

    group.SetSelected(0);
    EXPECT_EQ(group.Selected(), 0);
    EXPECT_EQ(watcher.changes.size(), 2u) << "a change the view makes raises nothing";
}

TEST_F(ImageRadioTest, OptionsFollowTheTitleColumnInARowOrAColumn)
{
    CImageRadioButton row(panel_.get());
    StyleGroup(row, false);
    row.SetSelected(0);
    CImageRadioButton column(panel_.get());
    StyleGroup(column, true);
    // The minimum title width puts the first option at 200 + 10; SizeToContent runs again after it
    // is set.
    column.SetTitleMinWidth(200);
    column.SetSelected(1);
    column.SizeToContent();
    column.move(0, 60);

    const int titleWidth = QFontMetrics(UiFontPoints(12, false)).horizontalAdvance(QStringLiteral("Video player folder"));
    // In a row, the first option starts 10 after the title and each next one 10 after the previous
    // one's right edge, all on the same y.
    EXPECT_EQ(row.Option(0)->x(), titleWidth + 10);
    EXPECT_EQ(row.Option(1)->x(), row.Option(0)->geometry().right() + 1 + 10);
    EXPECT_EQ(row.Option(1)->y(), row.Option(0)->y());
    EXPECT_EQ(column.Option(0)->x(), 200 + 10) << "the minimum width widens the title column";
    EXPECT_EQ(column.Option(1)->x(), column.Option(0)->x());
    // In a column, options share one x and each starts 10 below the previous one's bottom.
    EXPECT_EQ(column.Option(1)->y(), column.Option(0)->geometry().bottom() + 1 + 10);
    for (int index = 0; index < row.OptionCount(); ++index) {
        // Each option is its own widget named CImageRadioButton, which assistive tools see as a
        // radio button.
        EXPECT_EQ(row.Option(index)->objectName(), QStringLiteral("CImageRadioButton"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(row.Option(index))->role(), QAccessible::RadioButton);
    }
    EXPECT_TRUE(row.rect().contains(row.Option(2)->geometry())) << "size to content holds every option";

    Support::SaveArtefact(Support::Picture(row), "radio_group_row");
    Support::SaveArtefact(Support::Picture(column), "radio_group_column");
}

// Answers CanChangePage as told and records the pages announced.
class PageWatcher : public IPageControlEvent {
public:
    // Records each index asked about and answers allow, so a refusal can be tested.
    bool CanChangePage(CPageControl* /*control*/, int index) override
    {
        asked.push_back(index);
        return allow;
    }
    void OnPageChanged(CPageControl* control, int index) override
    {
        changed.push_back(index);
        // Reads CurrentPage during the notice to show that the page is already current then.
        currentWhenAnnounced = control->CurrentPage();
    }
    bool allow = true;
    std::vector<int> asked;
    std::vector<int> changed;
    int currentWhenAnnounced = -1;
};

TEST_F(ImageControlsTest, PageControlMapsAReleaseToADot)
{
    CPageControl dots(panel_.get());
    // Eight pages sized to content give 8 dots of 16 by 16, 128 by 16 in all.
    dots.SetPageCount(8);
    dots.SizeToContent();
    dots.show();
    ASSERT_EQ(dots.size(), QSize(128, 16));

    const struct {
        int x;
        int page;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {70, 4}, {112, 7}, {127, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        // Starts each case on a different page, so every click is a real change.
        dots.SetCurrentPage(c.page == 0 ? 3 : 0);
        PageWatcher watcher;
        // A new watcher per case keeps each case's records apart.
        dots.SetHandler(&watcher);
        QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(c.x, 8));
        EXPECT_EQ(dots.CurrentPage(), c.page);
        EXPECT_EQ(watcher.asked, std::vector<int>{c.page});
        EXPECT_EQ(watcher.changed, std::vector<int>{c.page});
        EXPECT_EQ(watcher.currentWhenAnnounced, c.page) << "the page is current when announced";
    }

    PageWatcher refusing;
    refusing.allow = false;
    dots.SetHandler(&refusing);
    dots.SetCurrentPage(2);
    // x 100 maps to page 6, which is asked about and refused.
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(100, 8));
    EXPECT_EQ(dots.CurrentPage(), 2) << "CanChangePage said no";
    EXPECT_EQ(refusing.asked, std::vector<int>{6});
    EXPECT_TRUE(refusing.changed.empty());
}

TEST_F(ImageControlsTest, PageControlIgnoresReleasesItCannotMap)
{
    PageWatcher watcher;
    CPageControl dots(panel_.get());
    dots.SetHandler(&watcher);
    dots.show();

    // With no pages set, no release maps to a page and the handler is never asked.
    dots.resize(128, 16);
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_TRUE(watcher.asked.empty()) << "no pages";

    dots.SetPageCount(8);
    // Eight pages in 5 pixels gives cells of 5 / 8 = 0 pixels, so no release can be mapped.
    dots.resize(5, 16);
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(3, 8));
    EXPECT_TRUE(watcher.asked.empty()) << "cells narrower than a pixel";

    // 131 / 8 gives cells of 16, so x 130 maps to 8, past the last page; the 3 spare pixels count
    // as page 7.
    dots.resize(131, 16);
    QTest::mouseClick(&dots, Qt::LeftButton, {}, QPoint(130, 8));
    EXPECT_EQ(watcher.changed, std::vector<int>{7}) << "the spare pixels belong to the last page";

    QTest::mousePress(&dots, Qt::LeftButton, {}, QPoint(20, 8));
    // A release 60 pixels down, below the 16-pixel-high control, maps to no dot.
    QTest::mouseRelease(&dots, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(watcher.changed.size(), 1u) << "released away from the dots";
}

TEST_F(ImageControlsTest, PageDotsAreDrawnInTheirColours)
{
    CPageControl dots(panel_.get());
    dots.SetPageCount(8);
    dots.SizeToContent();
    dots.SetCurrentPage(2);
    dots.show();
    const QImage picture = Support::Picture(dots);
    Support::SaveArtefact(picture.scaled(picture.size() * 4), "page_control_x4");
    // Each dot's centre is at 16 times its index plus 8; page 2 is drawn in the current-dot colour
    // and the others in light grey.
    EXPECT_EQ(picture.pixel(8, 8), QColor(221, 221, 221).rgb());
    EXPECT_EQ(picture.pixel(2 * 16 + 8, 8), QColor(148, 105, 86).rgb());
    EXPECT_EQ(picture.pixel(3 * 16 + 8, 8), QColor(221, 221, 221).rgb());
    // The cell corners stay white, so the dots are circles drawn inside their cells.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(15, 15), qRgb(255, 255, 255));
    const QRgb edge = picture.pixel(2 * 16 + 2, 8);
    EXPECT_TRUE(edge != qRgb(255, 255, 255) && edge != QColor(148, 105, 86).rgb()) << "the circle is anti-aliased";
}

// Draws item 1 itself, in a colour nothing else uses.
class ComboOwner : public IImageComboBox {
public:
    bool DrawComboItem(QPainter& painter, const QRect& item, const QString& /*text*/, const QVariant& data) override
    {
        // Returning false leaves the item to the box's own drawing, which the checks on items 0
        // and 2 rely on.
        if (data.toInt() != 1) {
            return false;
        }
        painter.fillRect(item, QColor(0, 200, 0));
        return true;
    }
};

TEST_F(ImageControlsTest, ComboBoxDrawsItsPicturesAndItems)
{
    CImageComboBox combo(panel_.get());
    combo.SetImages(SkinImage(SkinImageId::ComboNormal), SkinImage(SkinImageId::ComboHover),
                    SkinImage(SkinImageId::ComboPressed));
    combo.setFont(UiFontPoints(12, true));
    combo.addItem(QStringLiteral("English"), 0);
    combo.addItem(QStringLiteral("Korean"), 1);
    combo.addItem(QStringLiteral("A language with a name far too long for the box"), 2);
    combo.show();
    // No resize is called, so 200 by 30 comes from the normal picture.
    EXPECT_EQ(combo.size(), QSize(200, 30)) << "sized to the normal picture";

    const QImage closed = Support::Picture(combo);
    Support::SaveArtefact(closed, "combo_closed");
    // The selected text's colour appears from x 10 to 167 and never in the first 10 columns.
    EXPECT_TRUE(Support::HasColour(closed, QColor(51, 51, 51), QRect(10, 0, 158, 30))) << "the selected text";
    EXPECT_FALSE(Support::HasColour(closed, QColor(51, 51, 51), QRect(0, 0, 10, 30))) << "inset 10 from the left";

    combo.setCurrentIndex(2);
    const QImage longText = Support::Picture(combo);
    Support::SaveArtefact(longText, "combo_closed_long_text");
    // The long text reaches columns 150 to 167 and is clipped at 168, leaving the right 32 pixels
    // to the arrow.
    EXPECT_TRUE(Support::HasColour(longText, QColor(51, 51, 51), QRect(150, 0, 18, 30)));
    EXPECT_FALSE(Support::HasColour(longText, QColor(51, 51, 51), QRect(168, 0, 32, 30)))
        << "the text stops 32 pixels before the right edge, where the arrow is";
    // Back to item 0, so the open list shows that item selected and highlighted.
    combo.setCurrentIndex(0);

    ComboOwner owner;
    combo.SetOwner(&owner);
    // Opens the list for real, so its viewport can be captured.
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(list->isVisible());
    const QImage items = Support::Picture(*list->viewport());
    Support::SaveArtefact(Support::Picture(*list->window()), "combo_open");

    const QRect first = list->visualRect(combo.model()->index(0, 0));
    const QRect second = list->visualRect(combo.model()->index(1, 0));
    const QRect third = list->visualRect(combo.model()->index(2, 0));
    EXPECT_EQ(first.height(), 30) << "items are as high as the control";
    // The selected first item gets a light grey highlight and blue text, the owner fills item 1,
    // and item 2 keeps a white background with kOtherText.
    EXPECT_EQ(items.pixel(first.left() + 2, first.center().y()), QColor(238, 238, 238).rgb())
        << "the highlighted item";
    EXPECT_TRUE(Support::HasColour(items, QColor(52, 115, 172), first)) << "the selected item's text";
    EXPECT_EQ(items.pixel(second.center()), QColor(0, 200, 0).rgb()) << "the owner drew item 1";
    EXPECT_EQ(items.pixel(third.left() + 2, third.center().y()), qRgb(255, 255, 255));
    EXPECT_TRUE(Support::HasColour(items, QColor::fromRgb(CImageComboBox::kOtherText), third));
    combo.hidePopup();
}

}  // namespace
}  // namespace DarIdadod::View
