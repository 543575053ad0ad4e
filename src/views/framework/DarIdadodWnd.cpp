/*
 * Gives each skinned view a one-time creation step that sets its kind, name, parent and geometry,
 * then runs CreateContent. Destroy later runs the matching DestroyContent at most once, and
 * ViewDeleter always calls Destroy before deleting. Painting goes through the buffer to DrawView.
 * A left press on bare body can start a window drag through CWindowDrag.
 */
#include "views/framework/DarIdadodWnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QThread>

namespace DarIdadod::View {

IDarIdadodWnd::IDarIdadodWnd() : drag_(*this)
{
}

IDarIdadodWnd::~IDarIdadodWnd() = default;

bool IDarIdadodWnd::BeginCreate(WindowKind kind, const QString& windowName)
{
    // Windows belong to the main thread, like the caches they paint from.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // kind_ leaves None on the first Create, so a second Create of any kind returns false without
    // touching the widget.
    if (kind_ != WindowKind::None) {
        return false;
    }
    kind_ = kind;
    setObjectName(windowName);
    return true;
}

bool IDarIdadodWnd::CreateContentView(QWidget& contentArea, const QString& windowName)
{
    if (!BeginCreate(WindowKind::ContentView, windowName)) {
        return false;
    }
    setParent(&contentArea);
    setGeometry(contentArea.rect());
    hide();
    // The flag is set before CreateContent, so Destroy pairs with every CreateContent that began.
    contentCreated_ = true;
    CreateContent();
    return true;
}

bool IDarIdadodWnd::CreatePopup(const QString& windowName, QSize size, bool topmost)
{
    if (!BeginCreate(WindowKind::Popup, windowName)) {
        return false;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (topmost) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    setParent(nullptr, flags);
    // Desktop tools and accessibility find the window by this title.
    setWindowTitle(windowName);
    // Every pixel comes from DrawView: no erase, no flash of the palette.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
    hide();
    contentCreated_ = true;
    CreateContent();
    // Centring comes after setFixedSize, so frameGeometry already has the final size.
    CentreOnScreen();
    return true;
}

bool IDarIdadodWnd::CreateBlock(QWidget& parent, const QString& windowName, const QRect& rect)
{
    if (!BeginCreate(WindowKind::Block, windowName)) {
        return false;
    }
    setParent(&parent);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(rect);
    contentCreated_ = true;
    CreateContent();
    // Shown after its content, so that the children made there show with it.
    show();
    return true;
}

void IDarIdadodWnd::Destroy()
{
    if (contentCreated_) {
        // The flag is cleared before DestroyContent, so a Destroy reached again from there, or
        // from the deleter, runs nothing twice.
        contentCreated_ = false;
        DestroyContent();
    }
    buffer_.Release();
}

bool IDarIdadodWnd::DrawView(QPainter& /*painter*/, const QRect& /*client*/)
{
    // The base draws nothing and returns false, so the buffer of a view without its own DrawView
    // is never copied to the screen.
    return false;
}

void IDarIdadodWnd::paintEvent(QPaintEvent* /*event*/)
{
    buffer_.Paint(*this, [this](QPainter& painter, const QRect& client) { return DrawView(painter, client); });
}

void IDarIdadodWnd::StartWindowDrag(QPoint globalPress)
{
    drag_.Start(globalPress);
}

void IDarIdadodWnd::StartWindowDrag()
{
    drag_.Start(QCursor::pos());
}

void IDarIdadodWnd::mousePressEvent(QMouseEvent* event)
{
    // childAt is null only where the view's own pixels were hit, so presses on child controls
    // still reach those children.
    if (dragByBody_ && event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        StartWindowDrag(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void IDarIdadodWnd::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        CentreOver(screen->geometry());
    }
}

void IDarIdadodWnd::CentreOver(const QRect& area)
{
    const QSize size = frameGeometry().size();
    // For example, a 400x300 window over a 1920x1080 area at (0,0) moves to ((1920-400)/2,
    // (1080-300)/2) = (760, 390).
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void ViewDeleter::operator()(IDarIdadodWnd* view) const
{
    if (view != nullptr) {
        view->Destroy();
        std::default_delete<IDarIdadodWnd>()(view);
    }
}

}  // namespace DarIdadod::View
