/*
 * Checks CLayerWnd as a snapshot cover. It stays hidden until Cover is called. It then sits on top
 * of its siblings with the covered view's geometry, showing the view as it looked at that moment
 * even after the view is repainted. Uncover hides it again and drops the snapshot.
 */
#include "views/blocks/LayerWnd.h"

#include "BlockFixture.h"

#include <QPalette>
#include <QWidget>

namespace DarIdadod::View::Test {
namespace {

const QColor kBefore(52, 115, 172);
const QColor kAfter(255, 119, 1);

// Gives the widget a solid background colour; without auto-fill the palette colour would not be
// painted.
void Paint(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

TEST_F(BlockTest, SnapshotCoverShowsTheViewAsItWasUntilUncovered)
{
    QWidget host;
    host.resize(600, 400);
    QWidget view(&host);
    view.setGeometry(10, 20, 300, 200);
    Paint(view, kBefore);
    QWidget sibling(&host);
    sibling.setGeometry(0, 0, 50, 50);

    ViewPtr<CLayerWnd> cover = MakeView<CLayerWnd>();
    // An empty rectangle is enough because Cover takes the covered view's geometry.
    cover->CreateBlock(host, QStringLiteral("DarIdadodSettingWnd"), QRect());
    host.show();
    EXPECT_FALSE(cover->isVisible()) << "the cover shows before it covers anything";

    cover->Cover(view);
    Paint(view, kAfter);  // the view rebuilds underneath
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), view.geometry());
    EXPECT_EQ(host.children().last(), cover.get()) << "the cover is not on top of its siblings";
    const QImage picture = Picture(*cover);
    SaveArtefact(picture, "snapshot-cover");
    // Every pixel of the cover still has the colour from before the repaint.
    EXPECT_TRUE(Filled(picture, picture.rect(), kBefore)) << "the cover does not show the view as it was";

    cover->Uncover();
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(cover->Snapshot().isNull());
}

}  // namespace
}  // namespace DarIdadod::View::Test
