/*
 * Builds and lays out the caption bar. CreateContent sizes it to its parent's top strip, watches
 * the parent for resizes and makes the buttons its flags ask for. A parent resize reaches
 * eventFilter, which resets the bar's geometry, and the bar's own resizeEvent then moves the
 * buttons to the right edge. DestroyContent ends the watch and releases the buttons, after which
 * LayOut and the accessors see null buttons.
 */
#include "views/blocks/CaptionBarWnd.h"

#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"

#include <QColor>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kBrown;

// The inset that centres something `height` high in the bar.
int Margin(int height)
{
    // With the 30-pixel bar, a 20-pixel button gets (30 - 20) / 2 = 5 at top and side; odd
    // differences round down.
    return (CCaptionBarWnd::kHeight - height) / 2;
}

}  // namespace

CCaptionBarWnd::CCaptionBarWnd(int buttonFlags) : flags_(buttonFlags)
{
    // A press on the bar (not on a button) moves the window it belongs to.
    SetDragByBody(true);
}

CCaptionBarWnd::~CCaptionBarWnd() = default;

QRect CCaptionBarWnd::PlaceIn(QSize parentSize)
{
    return {0, 0, parentSize.width(), kHeight};
}

void CCaptionBarWnd::CreateContent()
{
    // Without a parent, the bar keeps its geometry and follows no resize.
    if (QWidget* parent = parentWidget()) {
        setGeometry(PlaceIn(parent->size()));
        parent->installEventFilter(this);
    }
    if (flags_ & kCloseButton) {
        close_ = MakePictureButton(this, "X", "Close", SkinImageId::CaptionCloseNormal,
                                   SkinImageId::CaptionClosePressed, SkinImageId::CaptionCloseHover);
        close_->show();
        // Posted, so that the window decides about closing after the click is over.
        QObject::connect(close_.get(), &QPushButton::clicked, this, [this] {
            // window() is the top-level widget holding the bar, so the popup or main window
            // closes, not the bar.
            QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        });
    }
    if (flags_ & kMinimiseButton) {
        minimise_ = MakePictureButton(this, "_", "Minimise", SkinImageId::CaptionMinimiseNormal,
                                      SkinImageId::CaptionMinimisePressed, SkinImageId::CaptionMinimiseHover);
        minimise_->show();
        QObject::connect(minimise_.get(), &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    }
    LayOut();
}

void CCaptionBarWnd::DestroyContent()
{
    if (QWidget* parent = parentWidget())
        parent->removeEventFilter(this);
    // Resetting the buttons leaves the null pointers that LayOut and the accessors treat as a
    // missing button.
    minimise_.reset();
    close_.reset();
}

void CCaptionBarWnd::LayOut()
{
    int right = width();
    if (close_) {
        const QSize size = close_->size();
        // The close button sits at the right edge, inset by its margin. With width 400 and a 20 by
        // 20 button it lands at (375, 5), and the minimise button's right edge becomes 370.
        close_->move(right - Margin(size.height()) - size.width(), Margin(size.height()));
        right = close_->x() - kButtonGap;
    }
    if (minimise_) {
        const QSize size = minimise_->size();
        // Next to a close button, the minimise button keeps only the 5-pixel gap, landing at x 350
        // in that example. Alone, it is inset from the edge by its own margin.
        const int inset = close_ ? 0 : Margin(size.height());
        minimise_->move(right - inset - size.width(), Margin(size.height()));
    }
}

bool CCaptionBarWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(PlaceIn(parentWidget()->size()));
    return IDarIdadodWnd::eventFilter(watched, event);
}

void CCaptionBarWnd::resizeEvent(QResizeEvent* event)
{
    LayOut();
    IDarIdadodWnd::resizeEvent(event);
}

bool CCaptionBarWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    const QImage logo = SkinImage(SkinImageId::CaptionLogo, devicePixelRatioF());
    if (!logo.isNull()) {
        // The margin uses the logo's device-independent height, so on a high-DPI screen the logo
        // is centred by its logical size, not its pixel count.
        const int margin = Margin(static_cast<int>(logo.deviceIndependentSize().height()));
        painter.drawImage(QPoint(margin, margin), logo);
    }
    return true;
}

}  // namespace DarIdadod::View
