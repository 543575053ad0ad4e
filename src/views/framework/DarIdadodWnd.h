#pragma once

// The base of every skinned view. A view is built in two steps: the widget is
// constructed, then one of the Create functions gives it its window kind,
// name and place, and runs CreateContent, where the view makes its children.
// Views are owned through ViewPtr, which runs DestroyContent while the
// view is still whole, then deletes it.
//
// Everything a view shows is painted by DrawView into an off-screen image;
// the image reaches the screen only when DrawView returns true.

#include "views/framework/PaintBuffer.h"
#include "views/framework/WindowDrag.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <type_traits>
#include <utility>

class QPainter;

namespace DarIdadod::View {

class IDarIdadodWnd : public QWidget {
public:
    enum class WindowKind {
        None,         // not created yet
        ContentView,  // child of the main window's content area, shown one at a time
        Popup,        // top-level prompt or informational window
        Block,        // bar or block placed inside another view
    };

    IDarIdadodWnd();
    ~IDarIdadodWnd() override;

    IDarIdadodWnd(const IDarIdadodWnd&) = delete;
    IDarIdadodWnd& operator=(const IDarIdadodWnd&) = delete;

    // A content view: a child of `contentArea` covering its client
    // rectangle, created hidden. False when the view was created before.
    bool CreateContentView(QWidget& contentArea, const QString& windowName);

    // A popup: a frameless top-level window of a fixed size, created hidden at
    // (0,0), then centred on the screen; `topmost` keeps it above other
    // windows. No background is erased: every pixel comes from DrawView.
    bool CreatePopup(const QString& windowName, QSize size, bool topmost);

    // A bar or block: a visible child of `parent` at `rect`, without
    // background erase.
    bool CreateBlock(QWidget& parent, const QString& windowName, const QRect& rect);

    // Runs DestroyContent once, if CreateContent ran. ViewPtr calls it before
    // deleting the view; calling it earlier is allowed.
    void Destroy();

    WindowKind Kind() const { return kind_; }
    QString WindowName() const { return objectName(); }

    // Lifecycle operations, in their order.

    // Right after the window exists: create the children and lay them out.
    virtual void CreateContent() {}
    // Before the view goes away: destroy what CreateContent made.
    virtual void DestroyContent() {}
    // Just before the view is made visible: reset state for a new appearance.
    virtual void OnShowView() {}
    // Just before the view is hidden: stop timers.
    virtual void OnHideView() {}
    // Before the content area switches away, or the main window hides on
    // close; false keeps this view.
    virtual bool CanLeave() { return true; }
    // Draws the whole client rectangle; true means the drawing is complete and
    // is copied to the screen.
    virtual bool DrawView(QPainter& painter, const QRect& client);
    // After a language switch: rebuild texts and what is made of them.
    virtual void ReloadTexts() {}

    // Moves the window this view is part of with the pointer while the left
    // button is held (a caption bar calls it on a left press, with the
    // press's global position; without one the pointer's position is used).
    void StartWindowDrag(QPoint globalPress);
    void StartWindowDrag();
    bool IsDraggingWindow() const { return drag_.IsFollowing(); }

    // A left press on the body, where no child covers it, drags the window.
    void SetDragByBody(bool enabled) { dragByBody_ = enabled; }

    // Centres the (top-level) view on the primary screen, or over `area`
    // (global coordinates).
    void CentreOnScreen();
    void CentreOver(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool BeginCreate(WindowKind kind, const QString& windowName);

    WindowKind kind_ = WindowKind::None;
    bool contentCreated_ = false;
    bool dragByBody_ = false;
    CPaintBuffer buffer_;
    CWindowDrag drag_;
};

// Deletes a view after running its DestroyContent while it is still whole.
struct ViewDeleter {
    void operator()(IDarIdadodWnd* view) const;
};

// Owns a view: DestroyContent runs while the view is still whole, then the
// view is deleted (which removes it from its parent widget). A view that its
// parent widget deleted first is simply gone: the pointer notices and does
// nothing, so the order in which owner and parent go does not matter.
template <typename View>
class ViewPtr {
public:
    ViewPtr() = default;
    explicit ViewPtr(std::unique_ptr<View> view) : view_(view.release()) {}
    ~ViewPtr() { reset(); }

    ViewPtr(const ViewPtr&) = delete;
    ViewPtr& operator=(const ViewPtr&) = delete;
    ViewPtr(ViewPtr&& other) noexcept : view_(other.release()) {}
    template <typename Derived>
        requires std::is_base_of_v<View, Derived>
    ViewPtr(ViewPtr<Derived>&& other) noexcept : view_(other.release())
    {
    }
    ViewPtr& operator=(ViewPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            view_ = other.release();
        }
        return *this;
    }

    void reset()
    {
        if (View* view = release()) {
            ViewDeleter()(view);
        }
    }
    // Gives up ownership; the view is the caller's (or its parent's).
    View* release()
    {
        View* view = view_.data();
        view_ = nullptr;
        return view;
    }

    View* get() const { return view_.data(); }
    View* operator->() const { return view_.data(); }
    View& operator*() const { return *view_.data(); }
    explicit operator bool() const { return !view_.isNull(); }

private:
    QPointer<View> view_;
};

template <typename View, typename... Args>
ViewPtr<View> MakeView(Args&&... args)
{
    return ViewPtr<View>(std::make_unique<View>(std::forward<Args>(args)...));
}

}  // namespace DarIdadod::View
