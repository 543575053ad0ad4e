/*
 * Lays out and paints a titled group of CImageCheckBox options that behave as radio buttons. Each
 * setter stores its value and calls Relayout. Relayout restyles every option from the group's
 * shared pictures, font, colours and gap, sizes each option to its content, places them after the
 * title column and repaints. Option clicks arrive in OnCheckChanging, where the group itself moves
 * the check and tells its own handler. DrawControl paints only the background and title; the
 * options are child widgets that draw themselves.
 */
#include "views/framework/ImageRadioButton.h"

#include "views/framework/UiFonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

// optionFont_ can copy titleFont_ here because the header declares titleFont_ first, so it is
// already built.
CImageRadioButton::CImageRadioButton(QWidget* parent)
    : ICustomDrawWnd(parent), titleFont_(UiFontPoints(kDefaultTitlePoints, false)), optionFont_(titleFont_)
{
}

CImageRadioButton::~CImageRadioButton() = default;

void CImageRadioButton::SetTitle(const QString& title)
{
    title_ = title;
    // The title doubles as the group's accessible name.
    setAccessibleName(title);
    Relayout();
}

void CImageRadioButton::SetTitleFont(const QFont& font)
{
    titleFont_ = font;
    Relayout();
}

void CImageRadioButton::SetTitleMinWidth(int width)
{
    // Negative widths become 0, e.g. -5 gives 0.
    titleMinWidth_ = std::max(0, width);
    Relayout();
}

void CImageRadioButton::SetOptionFont(const QFont& font)
{
    optionFont_ = font;
    Relayout();
}

void CImageRadioButton::SetImages(const QImage& checked, const QImage& unchecked)
{
    checkedImage_ = checked;
    uncheckedImage_ = unchecked;
    Relayout();
}

void CImageRadioButton::SetColours(const QColor& background, const QColor& text)
{
    background_ = background;
    textColour_ = text;
    Relayout();
}

void CImageRadioButton::SetGap(int gap)
{
    gap_ = std::max(0, gap);
    Relayout();
}

void CImageRadioButton::SetOffset(int offset)
{
    offset_ = std::max(0, offset);
    Relayout();
}

void CImageRadioButton::SetSpacing(int spacing)
{
    spacing_ = std::max(0, spacing);
    Relayout();
}

void CImageRadioButton::SetVertical(bool vertical)
{
    vertical_ = vertical;
    Relayout();
}

void CImageRadioButton::SetOptions(const QStringList& labels)
{
    // The unique_ptrs delete the old option widgets, and deleting a child widget also removes it
    // from this group.
    options_.clear();
    for (const QString& label : labels) {
        auto option = std::make_unique<CImageCheckBox>(this);
        option->setObjectName(QString::fromLatin1(kOptionWindowName));
        option->SetLabel(label);
        // Clicks on the option come back to OnCheckChanging.
        option->SetHandler(this);
        // A child created after its parent is already visible stays hidden until it is shown.
        option->show();
        options_.push_back(std::move(option));
    }
    Relayout();
}

CImageCheckBox* CImageRadioButton::Option(int index) const
{
    // -1 and OptionCount() both give null.
    if (index < 0 || index >= OptionCount()) {
        return nullptr;
    }
    return options_[static_cast<std::size_t>(index)].get();
}

int CImageRadioButton::Selected() const
{
    // The first checked option wins; -1 when none is checked.
    for (int index = 0; index < OptionCount(); ++index) {
        if (options_[static_cast<std::size_t>(index)]->IsChecked()) {
            return index;
        }
    }
    return -1;
}

void CImageRadioButton::SetSelected(int index)
{
    // Any index outside 0..OptionCount()-1, -1 included, unchecks every option.
    for (int other = 0; other < OptionCount(); ++other) {
        options_[static_cast<std::size_t>(other)]->SetChecked(other == index);
    }
}

bool CImageRadioButton::OnCheckChanging(CImageCheckBox* box)
{
    // The group decides; an option never flips itself.
    if (box == nullptr || box->IsChecked()) {
        // Clicking the option that is already checked changes nothing and raises no event.
        return false;
    }
    // The sender's position is its index; a box that is not among the current options is ignored.
    const auto found = std::find_if(options_.begin(), options_.end(),
                                    [box](const std::unique_ptr<CImageCheckBox>& option) { return option.get() == box; });
    if (found == options_.end()) {
        return false;
    }
    SetSelected(static_cast<int>(found - options_.begin()));
    if (handler_ != nullptr) {
        handler_->OnRadioChanged(this);
    }
    // Returns false even after a change, because SetSelected has already set every check state.
    return false;
}

int CImageRadioButton::TitleColumnWidth() const
{
    // With an empty title the column is just titleMinWidth_. A 40-pixel title with a minimum of 60
    // gives 60.
    const int titleWidth = title_.isEmpty() ? 0 : QFontMetrics(titleFont_).horizontalAdvance(title_);
    return std::max(titleWidth, titleMinWidth_);
}

QSize CImageRadioButton::OptionsExtent() const
{
    int width = 0;
    int height = 0;
    // Spacing comes only between options. Three 30-wide options in a row, spacing 5, give
    // 30+5+30+5+30 = 100.
    bool first = true;
    for (const auto& option : options_) {
        const QSize size = option->ContentSize();
        const int between = first ? 0 : spacing_;
        first = false;
        if (vertical_) {
            width = std::max(width, size.width());
            height += between + size.height();
        } else {
            width += between + size.width();
            height = std::max(height, size.height());
        }
    }
    return QSize(width, height);
}

QSize CImageRadioButton::ContentSize() const
{
    const QSize options = OptionsExtent();
    const int titleHeight = title_.isEmpty() ? 0 : QFontMetrics(titleFont_).height();
    // The offset counts only when there are options.
    const int optionsStart = TitleColumnWidth() + (options_.empty() ? 0 : offset_);
    // The height is the taller of the title line and the options.
    return QSize(optionsStart + options.width(), std::max(titleHeight, options.height()));
}

void CImageRadioButton::SizeToContent()
{
    resize(ContentSize());
}

void CImageRadioButton::StyleOption(CImageCheckBox& option) const
{
    option.SetImages(checkedImage_, uncheckedImage_);
    option.SetLabelFont(optionFont_);
    option.SetColours(background_, textColour_);
    option.SetGap(gap_);
    // Relayout reads option->size() afterwards, so each option must be sized here first.
    option.SizeToContent();
}

void CImageRadioButton::Relayout()
{
    for (const auto& option : options_) {
        StyleOption(*option);
    }
    const QSize extent = OptionsExtent();
    int x = TitleColumnWidth() + offset_;
    // A column taller than the group starts at the top rather than above it.
    int y = vertical_ ? std::max(0, (height() - extent.height()) / 2) : 0;
    for (const auto& option : options_) {
        const QSize size = option->size();
        if (vertical_) {
            option->move(x, y);
            y += size.height() + spacing_;
        } else {
            // Each option in a row is centred vertically on its own. For a group 30 high and an
            // option 20 high, y is (30-20)/2 = 5.
            option->move(x, (height() - size.height()) / 2);
            x += size.width() + spacing_;
        }
    }
    // Repaints the title and background in the new layout.
    update();
}

void CImageRadioButton::resizeEvent(QResizeEvent* event)
{
    // Relayouts first, so the vertical centring uses the new height.
    Relayout();
    ICustomDrawWnd::resizeEvent(event);
}

bool CImageRadioButton::DrawControl(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, background_);
    if (!title_.isEmpty()) {
        painter.setFont(titleFont_);
        painter.setPen(textColour_);
        // The title is drawn left-aligned and vertically centred within its own column; the
        // options sit to its right.
        painter.drawText(QRect(0, 0, TitleColumnWidth(), client.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
    }
    // Reports the drawing as complete.
    return true;
}

}  // namespace DarIdadod::View
