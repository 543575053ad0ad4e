/*
 * Shows a still picture of a sibling widget over that widget: Cover grabs the target and takes its
 * place on top, and Uncover hides the cover and drops the picture.
 */
#include "views/blocks/LayerWnd.h"

#include <QPainter>
#include <QPixmap>

namespace DarIdadod::View {

CLayerWnd::CLayerWnd() = default;

void CLayerWnd::setVisible(bool visible)
{
    IDarIdadodWnd::setVisible(visible && !snapshot_.isNull());
}

void CLayerWnd::Cover(QWidget& target)
{
    Q_ASSERT(target.parentWidget() == parentWidget());
    snapshot_ = target.grab().toImage();
    setGeometry(target.geometry());
    // show only takes effect because snapshot_ is set first; setVisible refuses while the picture
    // is null.
    raise();
    show();
    update();
}

void CLayerWnd::Uncover()
{
    hide();
    snapshot_ = QImage();
}

bool CLayerWnd::DrawView(QPainter& painter, const QRect& client)
{
    if (snapshot_.isNull())
        return false;
    painter.drawImage(client, snapshot_);
    return true;
}

}  // namespace DarIdadod::View
