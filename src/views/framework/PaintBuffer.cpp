/*
 * Paints a widget through a single reused off-screen image. Paint sizes the image in device pixels
 * and clears it to transparent. It then lets the draw function paint in logical coordinates and
 * copies the image to the widget only when that function returns true.
 */
#include "views/framework/PaintBuffer.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace DarIdadod::View {

void CPaintBuffer::Paint(QWidget& widget, const DrawFunction& draw)
{
    const QRect client = widget.rect();
    if (client.isEmpty()) {
        return;
    }
    // Device pixels, so that a HiDPI screen gets sharp lines and pictures.
    const double ratio = widget.devicePixelRatioF();
    // Rounds up, e.g. 101 x 50 at ratio 1.5 gives 152 x 75.
    const QSize devicePixels(static_cast<int>(std::ceil(client.width() * ratio)),
                             static_cast<int>(std::ceil(client.height() * ratio)));
    if (image_.size() != devicePixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(devicePixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
    }
    image_.fill(Qt::transparent);

    bool complete = false;
    {
        QPainter painter(&image_);
        complete = draw(painter, client);
    }
    if (complete) {
        QPainter screen(&widget);
        screen.drawImage(QPoint(0, 0), image_);
    }
}

}  // namespace DarIdadod::View
