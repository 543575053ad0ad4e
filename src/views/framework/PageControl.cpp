/*
 * Draws page dots from two cached dot images and turns a left-button release into a page choice.
 * The dots are rendered at the widget's device pixel ratio and remade in paintEvent when that
 * ratio changes. Both setters keep current_ within 0..count-1, or at 0 when there are no pages. A
 * click asks the handler first, then sets current_ and announces the change.
 */
#include "views/framework/PageControl.h"

#include "views/framework/ControlEvents.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DarIdadod::View {

CPageControl::CPageControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    currentDot_ = MakeDot(kCurrentDot, devicePixelRatioF());
    inactiveDot_ = MakeDot(kInactiveDot, devicePixelRatioF());
}

QImage CPageControl::MakeDot(QRgb colour, double devicePixelRatio)
{
    // Side in device pixels: 16 at ratio 1, and ceil(16 × 1.5) = 24 at ratio 1.5. The painter then
    // works in logical units because of setDevicePixelRatio.
    const int side = static_cast<int>(std::ceil(kDotSize * devicePixelRatio));
    QImage dot(side, side, QImage::Format_ARGB32_Premultiplied);
    dot.setDevicePixelRatio(devicePixelRatio);
    dot.fill(Qt::white);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colour));
    // A 12-pixel circle inset 2 pixels in the 16-pixel cell.
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return dot;
}

void CPageControl::SetPageCount(int count)
{
    count_ = std::max(0, count);
    // Shrinking the count pulls the page back into range: going from 5 pages to 3 with page 4
    // current leaves page 2.
    current_ = std::clamp(current_, 0, std::max(0, count_ - 1));
    update();
}

void CPageControl::SetCurrentPage(int page)
{
    const int clamped = std::clamp(page, 0, std::max(0, count_ - 1));
    // Nothing is repainted when the clamped page is already current.
    if (clamped != current_) {
        current_ = clamped;
        update();
    }
}

int CPageControl::PageAt(int x) const
{
    if (count_ <= 0) {
        return -1;
    }
    // Example: width 100 and 3 pages give cells 33 wide; x = 99 gives 99/33 = 3, capped at page 2.
    const int cell = width() / count_;
    // The widget is narrower than its page count.
    if (cell <= 0) {
        return -1;
    }
    if (x <= 0) {
        return 0;
    }
    // The pixels after the last whole cell still belong to the last page.
    return std::min(x / cell, count_ - 1);
}

void CPageControl::paintEvent(QPaintEvent* /*event*/)
{
    const double ratio = devicePixelRatioF();
    if (currentDot_.devicePixelRatio() != ratio) {
        currentDot_ = MakeDot(kCurrentDot, ratio);
        inactiveDot_ = MakeDot(kInactiveDot, ratio);
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (int page = 0; page < count_; ++page) {
        // Dots are placed at a fixed 16-pixel pitch from the left edge.
        painter.drawImage(QPoint(page * kDotSize, 0), page == current_ ? currentDot_ : inactiveDot_);
    }
}

void CPageControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPoint position = event->position().toPoint();
    // Released away from the dots (after a press on them): no click.
    if (position.x() >= width() || position.y() < 0 || position.y() >= height()) {
        // Negative x is not rejected here; PageAt maps it to page 0.
        return;
    }
    const int page = PageAt(position.x());
    if (page < 0) {
        return;
    }
    // The handler may refuse the change; with no handler, every click changes the page.
    if (handler_ != nullptr && !handler_->CanChangePage(this, page)) {
        return;
    }
    // The page is already in range, because PageAt caps it.
    current_ = page;
    update();
    if (handler_ != nullptr) {
        handler_->OnPageChanged(this, page);
    }
}

}  // namespace DarIdadod::View
