/*
 * Draws the tab buttons' pictures at run time. Every state gets a fresh image filled with the
 * strip colour, with its icon centred near the top and the label wrapped in the band below. Each
 * image is drawn at the given pixel ratio.
 */
#include "views/main/TabBitmaps.h"

#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"

#include <QPainter>

#include <cmath>

namespace DarIdadod::View {

namespace {

QImage DrawTab(const QImage& icon, const QColor& labelColour, const QString& label, double devicePixelRatio)
{
    // The image is sized in device pixels so it stays sharp: at ratio 1.5 the 110 by 80 tab
    // becomes 165 by 120, while setDevicePixelRatio lets painting keep using 110 by 80
    // coordinates.
    const QSize device(static_cast<int>(std::lround(kTabSize.width() * devicePixelRatio)),
                       static_cast<int>(std::lround(kTabSize.height() * devicePixelRatio)));
    QImage picture(device, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(kTabStripColour);
    QPainter painter(&picture);
    // A null icon leaves only the label on the strip colour.
    if (!icon.isNull())
        painter.drawImage(TabIconRect(icon.deviceIndependentSize().toSize()), icon);
    painter.setFont(UiFontPoints(kTabPoints, true));
    painter.setPen(labelColour);
    painter.drawText(TabLabelBand(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label);
    return picture;
}

}  // namespace

QRect TabIconRect(QSize iconSize)
{
    // Integer division centres the icon: a 34-wide icon in the 110-wide tab starts at x 38.
    return QRect(QPoint((kTabSize.width() - iconSize.width()) / 2, kTabIconTop), iconSize);
}

QRect TabLabelBand()
{
    return QRect(0, kTabLabelTop, kTabSize.width(), kTabSize.height() - kTabLabelTop);
}

ButtonSkin MakeTabSkin(const TabSpec& tab, const QString& label, double devicePixelRatio)
{
    const QImage normalIcon = SkinImage(tab.normalIcon, devicePixelRatio);
    const QImage hoverIcon = SkinImage(tab.hoverIcon, devicePixelRatio);
    const QImage pressedIcon = SkinImage(tab.pressedIcon, devicePixelRatio);
    ButtonSkin skin;
    skin.normal = DrawTab(normalIcon, kTabLabelNormal, label, devicePixelRatio);
    skin.down = DrawTab(pressedIcon, kTabLabelSelected, label, devicePixelRatio);
    skin.over = DrawTab(hoverIcon, kTabLabelHover, label, devicePixelRatio);
    // The disabled picture is the down picture, so a selected, disabled tab looks pressed.
    skin.disabled = skin.down;
    return skin;
}

}  // namespace DarIdadod::View
