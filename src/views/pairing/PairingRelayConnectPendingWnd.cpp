/*
 * Paints the relay-pending page: a white background, the shared name and waiting illustration, and
 * the pending text centred in the space below the picture; SetPcName stores the name and repaints.
 */
#include "views/pairing/PairingRelayConnectPendingWnd.h"

#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/pairing/PairingPageDrawing.h"

#include <QPainter>

namespace DarIdadod::View {

using namespace PairingDrawing;

void CPairingRelayConnectPendingWnd::SetPcName(const QString& name)
{
    pcName_ = name;
    update();
}

QRect CPairingRelayConnectPendingWnd::TextRect() const
{
    const QRect picture = IllustrationRect(width(), SkinImageId::PairingWaiting);
    const int height = WrappedHeight(UiFontPoints(kTextPoints, false), CViewLanguage::Text(kText), picture.width());
    // This is the pixel distance from the picture to the window's bottom; QRect::bottom is
    // inclusive, hence the extra 1. For example, height 400 and picture bottom 299 give space 100,
    // and a 40-high text then starts at 300 + 30 = 330.
    const int space = this->height() - picture.bottom() - 1;
    return QRect(picture.left(), picture.bottom() + 1 + (space - height) / 2, picture.width(), height);
}

bool CPairingRelayConnectPendingWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kWhite);
    DrawNameAndIllustration(painter, client.width(), pcName_, SkinImageId::PairingWaiting, devicePixelRatioF());
    painter.setFont(UiFontPoints(kTextPoints, false));
    painter.setPen(kDark);
    // TextRect measures with the same font set two lines above, so the text fits the rectangle it
    // was measured for.
    painter.drawText(TextRect(), kWrapFlags, CViewLanguage::Text(kText));
    return true;
}

}  // namespace DarIdadod::View
