#pragma once

// The base of the controls that draw everything themselves (image check box,
// image radio button): each paint request draws the control into an
// off-screen image through DrawControl, which reaches the screen only when
// DrawControl returns true.

#include "views/framework/PaintBuffer.h"

#include <QWidget>

class QPainter;

namespace DarIdadod::View {

class ICustomDrawWnd : public QWidget {
public:
    explicit ICustomDrawWnd(QWidget* parent = nullptr);

protected:
    // Draws the client rectangle; true when the drawing is complete.
    virtual bool DrawControl(QPainter& painter, const QRect& client) = 0;

    // Whether the focus rectangle should show: focused by the keyboard.
    bool ShowsFocusCue() const;

    void paintEvent(QPaintEvent* event) override;

private:
    CPaintBuffer buffer_;
};

}  // namespace DarIdadod::View
