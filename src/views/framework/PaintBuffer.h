#pragma once

// Double-buffered painting: a paint request draws the whole client area into
// an off-screen image, and the image reaches the screen only when the draw
// operation says the drawing is complete. A view that draws nothing (or
// gives up half-way) leaves what the screen showed before.

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;

namespace DarIdadod::View {

class CPaintBuffer {
public:
    // Draws the client rectangle (logical pixels); true when the drawing is
    // complete and may be shown.
    using DrawFunction = std::function<bool(QPainter& painter, const QRect& client)>;

    // Called from `widget`'s paint event.
    void Paint(QWidget& widget, const DrawFunction& draw);

    // Frees the image until the next paint (a hidden window need not keep it).
    void Release() { image_ = QImage(); }

private:
    QImage image_;  // reused while the size and the screen's pixel ratio stay
};

}  // namespace DarIdadod::View
