#pragma once

// The snapshot cover: a still picture of a view laid over it while the view
// rebuilds its controls (after a language switch), so that the user sees no
// half-built window. Create it as a block in the covered view's parent; it
// starts hidden.

#include "views/framework/DarIdadodWnd.h"

#include <QImage>

namespace DarIdadod::View {

class CLayerWnd final : public IDarIdadodWnd {
public:
    CLayerWnd();

    // Takes a picture of `target` as it is now and shows it over the target,
    // on top of its siblings. `target` must share this cover's parent.
    void Cover(QWidget& target);
    // Hides the cover and frees the picture.
    void Uncover();

    const QImage& Snapshot() const { return snapshot_; }

    bool DrawView(QPainter& painter, const QRect& client) override;
    // A cover without a picture never shows (a block is shown when it is
    // created; the cover waits for Cover).
    void setVisible(bool visible) override;

private:
    QImage snapshot_;
};

}  // namespace DarIdadod::View
