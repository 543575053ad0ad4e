/*
 * Draws up to kMaxCharacters characters of the key text as skin pictures in 100-pixel cells, each
 * with an orange bar beneath. SetKeyText stores the text, keeps the accessible name in step and
 * repaints, and DrawView picks each cell's picture through ImageOf.
 */
#include "views/blocks/KeyWnd.h"

#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

namespace {

const QColor& kBarColour = Palette::kOrange;

}  // namespace

CKeyWnd::CKeyWnd()
{
    // A screen reader reads the key the pictures show.
    setAccessibleName(text_);
}

void CKeyWnd::SetKeyText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text_.left(kMaxCharacters));
    update();
}

SkinImageId CKeyWnd::ImageOf(QChar character)
{
    if (character == u'*')
        return SkinImageId::KeyStar;
    // Relies on KeyDigit0 to KeyDigit9 being consecutive in SkinImageId, so '7' gives KeyDigit0
    // plus 7; anything but '*' and a digit, such as '-', gets KeyOther.
    if (character >= u'0' && character <= u'9')
        return static_cast<SkinImageId>(static_cast<int>(SkinImageId::KeyDigit0) + (character.unicode() - u'0'));
    return SkinImageId::KeyOther;
}

bool CKeyWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, Qt::white);
    const double ratio = devicePixelRatioF();
    const int count = std::min<int>(static_cast<int>(text_.size()), kMaxCharacters);
    for (int i = 0; i < count; ++i) {
        const int left = i * kCellWidth;
        const QImage picture = SkinImage(ImageOf(text_.at(i)), ratio);
        if (!picture.isNull())
            painter.drawImage(QPoint(left, 0), picture);
        // The bar is drawn even when a cell's picture is missing; for cell 2 it starts at x 200
        // and is 90 pixels wide.
        painter.fillRect(QRect(left, kBarTop, kBarWidth, kBarBottom - kBarTop), kBarColour);
    }
    return true;
}

}  // namespace DarIdadod::View
