/*
 * Paints a text button's picture: works out its logical width, then fills a rounded or square
 * background into a transparent image at the device pixel ratio and centres the text on one line.
 */
#include "views/framework/TextBitmap.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace DarIdadod::View {

int TextBitmapWidth(const TextBitmapSpec& spec)
{
    if (!spec.fit) {
        return spec.width;
    }
    const int textWidth = QFontMetrics(spec.font).horizontalAdvance(spec.text);
    // For example, width 80, a text 90 wide and padding 5 give max(80, 100) = 100; a text that
    // already fits keeps the spec's width.
    return std::max(spec.width, textWidth + 2 * spec.padding);
}

QImage MakeTextBitmap(const TextBitmapSpec& spec)
{
    const int width = TextBitmapWidth(spec);
    if (width <= 0 || spec.height <= 0) {
        return {};
    }
    const double ratio = spec.devicePixelRatio > 0.0 ? spec.devicePixelRatio : 1.0;
    // Device pixels are rounded up, so 75 logical pixels at ratio 1.5 become 113.
    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(spec.height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    const QRectF area(0, 0, width, spec.height);
    if (spec.cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(area, spec.cornerRadius, spec.cornerRadius);
        painter.fillPath(outline, spec.background);
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
        painter.fillRect(area, spec.background);
    }
    painter.setFont(spec.font);
    painter.setPen(spec.textColour);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, spec.text);
    return image;
}

}  // namespace DarIdadod::View
