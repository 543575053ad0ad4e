/*
 * Draws a check box from two pictures and a label through ICustomDrawWnd. A left press and release
 * inside the box, or a Space press and release, calls Click. Click asks the handler before
 * flipping the state. Each real change repaints and tells assistive tools. ContentSize measures
 * the picture and label with the same gap arithmetic that DrawControl uses to place the label.
 */
#include "views/framework/ImageCheckBox.h"

#include "views/framework/CheckBoxAccessible.h"
#include "views/framework/ControlEvents.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

CImageCheckBox::CImageCheckBox(QWidget* parent) : ICustomDrawWnd(parent), font_(QWidget::font())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    CCheckBoxAccessible::Install();
}

void CImageCheckBox::SetImages(const QImage& checked, const QImage& unchecked)
{
    checkedImage_ = checked;
    uncheckedImage_ = unchecked;
    update();
}

void CImageCheckBox::SetLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    update();
}

void CImageCheckBox::SetLabelFont(const QFont& font)
{
    font_ = font;
    update();
}

void CImageCheckBox::SetColours(const QColor& background, const QColor& text)
{
    background_ = background;
    textColour_ = text;
    update();
}

void CImageCheckBox::SetGap(int gap)
{
    // A negative gap becomes 0.
    gap_ = std::max(0, gap);
    update();
}

void CImageCheckBox::SetChecked(bool checked)
{
    SetCheckedAndTell(checked);
}

void CImageCheckBox::SetCheckedAndTell(bool checked)
{
    // Setting the current value returns early: there is no repaint and no accessibility event.
    if (checked_ == checked) {
        return;
    }
    checked_ = checked;
    update();
    // Assistive tools hear of the new state.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QSize CImageCheckBox::ImageSize() const
{
    // The checked picture is measured when present, otherwise the unchecked one; sizes are in
    // device-independent pixels, so high-density pictures count at their logical size.
    const QImage& image = checkedImage_.isNull() ? uncheckedImage_ : checkedImage_;
    return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
}

QSize CImageCheckBox::LabelSize() const
{
    if (label_.isEmpty()) {
        return QSize(0, 0);
    }
    // Measured like a text drawn into a large rectangle, so that a label with
    // line breaks counts every line.
    return QFontMetrics(font_).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, label_).size();
}

QSize CImageCheckBox::ContentSize() const
{
    const QSize image = ImageSize();
    const QSize label = LabelSize();
    int width = image.width();
    if (!label_.isEmpty()) {
        // The label starts one pixel after the gap; count that pixel so that
        // its last letter is not cut.
        width += gap_ + 1 + label.width();
    }
    // For example, a 16x16 picture, gap 4 and a 50x14 label give width 16+4+1+50 = 71 and height
    // max(16,14) = 16.
    return QSize(width, std::max(image.height(), label.height()));
}

void CImageCheckBox::SizeToContent()
{
    resize(ContentSize());
}

void CImageCheckBox::Click()
{
    // With no handler every click goes through; a handler answering false leaves the box
    // unchanged.
    if (handler_ != nullptr && !handler_->OnCheckChanging(this)) {
        return;
    }
    SetCheckedAndTell(!checked_);
}

bool CImageCheckBox::DrawControl(QPainter& painter, const QRect& client)
{
    const QImage& image = checked_ ? checkedImage_ : uncheckedImage_;
    // Both pictures must be set; returning false keeps the buffer from being copied, so nothing is
    // drawn.
    if (checkedImage_.isNull() || uncheckedImage_.isNull()) {
        return false;
    }
    painter.fillRect(client, background_);
    const QSize imageSize = image.deviceIndependentSize().toSize();
    // The picture is centred vertically: a client 20 high and a picture 16 high put its top at y =
    // 2.
    painter.drawImage(QPoint(0, (client.height() - imageSize.height()) / 2), image);
    if (!label_.isEmpty()) {
        const QRect labelArea(imageSize.width() + gap_ + 1, 0, client.width() - imageSize.width() - gap_ - 1,
                              client.height());
        painter.setFont(font_);
        painter.setPen(textColour_);
        painter.drawText(labelArea, Qt::AlignLeft | Qt::AlignVCenter, label_);
        if (ShowsFocusCue()) {
            QPen pen(textColour_);
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            const QSize label = LabelSize();
            // The dotted focus frame starts one pixel left of the label. Its width is limited to
            // the label area, so a label wider than the box does not push the frame past the edge.
            painter.drawRect(QRect(labelArea.x() - 1, (client.height() - label.height()) / 2,
                                   std::min(label.width(), labelArea.width()) + 1, label.height() - 1));
        }
    }
    return true;
}

void CImageCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press only records itself; the click is decided on release, so dragging out before
        // releasing cancels it.
        pressed_ = true;
        event->accept();
        return;
    }
    ICustomDrawWnd::mousePressEvent(event);
}

void CImageCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        // A press that left the box before the release is no click.
        if (rect().contains(event->position().toPoint())) {
            Click();
        }
        event->accept();
        return;
    }
    ICustomDrawWnd::mouseReleaseEvent(event);
}

void CImageCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeats are ignored, so holding Space still gives one click, on release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spacePressed_ = true;
        event->accept();
        return;
    }
    ICustomDrawWnd::keyPressEvent(event);
}

void CImageCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spacePressed_) {
        spacePressed_ = false;
        Click();
        event->accept();
        return;
    }
    ICustomDrawWnd::keyReleaseEvent(event);
}

void CImageCheckBox::focusInEvent(QFocusEvent* event)
{
    // A repaint shows or hides the focus frame, which depends on having focus.
    update();
    ICustomDrawWnd::focusInEvent(event);
}

void CImageCheckBox::focusOutEvent(QFocusEvent* event)
{
    // Losing focus forgets a pending Space, so its later release elsewhere does not click this
    // box.
    spacePressed_ = false;
    update();
    ICustomDrawWnd::focusOutEvent(event);
}

}  // namespace DarIdadod::View
