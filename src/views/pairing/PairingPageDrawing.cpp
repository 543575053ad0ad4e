/*
 * Shared drawing for the pairing pages. IllustrationRect centres a skin image at a fixed top.
 * WrappedHeight measures word-wrapped text so callers can lay it out before drawing.
 * DrawNameAndIllustration paints the image, then the PC name in the band above it, using
 * IllustrationRect for the position.
 */
#include "views/pairing/PairingPageDrawing.h"

#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View::PairingDrawing {

QRect IllustrationRect(int width, SkinImageId illustration)
{
    const QSize size = SkinImage(illustration).size();
    return QRect(QPoint((width - size.width()) / 2, kIllustrationTop), size);
}

int WrappedHeight(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // The 1 << 20 height makes the measuring rectangle effectively unbounded, so only the width
    // limits wrapping; the max keeps an empty string at one line's height.
    return std::max(metrics.height(), metrics.boundingRect(QRect(0, 0, width, 1 << 20), kWrapFlags, text).height());
}

void DrawNameAndIllustration(QPainter& painter, int width, const QString& pcName, SkinImageId illustration,
                             double devicePixelRatio)
{
    const QRect picture = IllustrationRect(width, illustration);
    painter.drawImage(picture.topLeft(), SkinImage(illustration, devicePixelRatio));
    if (pcName.isEmpty())
        return;
    painter.setFont(UiFontPoints(kNamePoints, true));
    painter.setPen(Qt::black);
    // Centred on one point: as wide as the page allows on both sides of it.
    const int centre = picture.left() + kNameCentre;
    // half is the distance to the nearer page edge, so the band never crosses either edge. For
    // example, width 400 and centre 300 give half 100 and a band from 200 to 400. The max keeps
    // the band at least 2 wide when the centre lies at or past an edge.
    const int half = std::max(1, std::min(centre, width - centre));
    const QRect band(centre - half, kNameBandTop, 2 * half, kIllustrationTop - kNameBandTop);
    // The name is elided to the band's width, so a long name ends in an ellipsis on its single
    // line instead of overflowing.
    const QString shown = QFontMetrics(painter.font()).elidedText(pcName, Qt::ElideRight, band.width());
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, shown);
}

}  // namespace DarIdadod::View::PairingDrawing
