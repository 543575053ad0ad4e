#pragma once

// Moves a top-level window with the pointer while the left button is held,
// the way a press on a caption moves it. The window manager does it where it
// can (a system move); elsewhere the window follows the pointer itself,
// through a pointer grab of the widget that was pressed.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace DarIdadod::View {

class CWindowDrag : public QObject {
public:
    // `handle` is the widget that receives the press (a caption bar, a view's
    // body); the window that moves is handle.window().
    explicit CWindowDrag(QWidget& handle);

    // Starts a drag from a left press at `globalPosition`. True when the window
    // manager took it over or the fallback follows the pointer.
    bool Start(QPoint globalPosition);

    // Whether the fallback is following the pointer now.
    bool IsFollowing() const { return following_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop();

    QWidget& handle_;
    bool following_ = false;
    QPoint pressOffset_;  // pointer position relative to the window's top-left
};

}  // namespace DarIdadod::View
