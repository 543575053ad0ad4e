/*
 * Paints the status bar and keeps it current. CreateContent docks it along the bottom of its
 * parent, watches the parent's resizes and registers with the session source, whose start and end
 * notifications go through SetConnected. SetConnected stores the state and device name, refreshes
 * the accessible name and repaints; DrawView lays out picture, label and value left to right from
 * those fields. DestroyContent, or the destructor when DestroyContent was skipped, unregisters the
 * observer.
 */
#include "views/blocks/StatusBarWnd.h"

#include "platform/MainThread.h"
#include "views/framework/SessionStatusSource.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QMetaObject>

namespace DarIdadod::View {

namespace {

const QColor kBackground(250, 250, 250);
const QColor kTextColour(153, 153, 153);

// Draws `picture` at `left`, vertically centred; returns its width.
int DrawCentredPicture(QPainter& painter, const QRect& client, int left, const QImage& picture)
{
    if (picture.isNull())
        return 0;
    // Centring uses the device-independent size, so a picture loaded for a 2.0 ratio is placed by
    // its logical height, not its pixel count.
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawImage(QPointF(left, client.top() + (client.height() - size.height()) / 2), picture);
    return static_cast<int>(size.width());
}

// Draws `text` on one line from `left`, vertically centred; returns its width.
int DrawCentredText(QPainter& painter, const QRect& client, int left, const QString& text)
{
    // The returned width is the text's advance, not the rectangle's, so callers step just past
    // what was drawn.
    const int width = QFontMetrics(painter.font()).horizontalAdvance(text);
    painter.drawText(QRect(left, client.top(), client.right() - left + 1, client.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return width;
}

}  // namespace

CStatusBarWnd::CStatusBarWnd(ISessionStatusSource& session) : session_(session) {}

CStatusBarWnd::~CStatusBarWnd()
{
    // A bar deleted without DestroyContent must not be notified afterwards.
    if (registered_)
        session_.UnregisterObserver(this);
}

QRect CStatusBarWnd::PlaceIn(QSize parentSize)
{
    // A parent 800 by 600 gives x 0, y 560, 800 wide and 40 high.
    return {0, parentSize.height() - kHeight, parentSize.width(), kHeight};
}

void CStatusBarWnd::CreateContent()
{
    if (QWidget* parent = parentWidget()) {
        setGeometry(PlaceIn(parent->size()));
        // Filtering the parent's events lets eventFilter re-dock the bar on every parent resize.
        parent->installEventFilter(this);
    }
    session_.RegisterObserver(this);
    registered_ = true;
    // Reads the current state right after registering, so a session that started before the bar
    // existed is shown.
    SetConnected(session_.IsSessionConnected());
}

void CStatusBarWnd::DestroyContent()
{
    if (registered_) {
        session_.UnregisterObserver(this);
        registered_ = false;
    }
    if (QWidget* parent = parentWidget())
        parent->removeEventFilter(this);
}

bool CStatusBarWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(PlaceIn(parentWidget()->size()));
    // Returns the base result, so the parent still receives its resize.
    return IDarIdadodWnd::eventFilter(watched, event);
}

void CStatusBarWnd::OnControllerNotification(int message)
{
    // The controller delivers on the main thread; a call from another thread
    // is posted to the bar itself, the way a window message is, so that it
    // is dropped if the bar goes before its turn comes.
    if (!Platform::MainThread::IsCurrent()) {
        QMetaObject::invokeMethod(
            this, [this, message] { OnControllerNotification(message); }, Qt::QueuedConnection);
        return;
    }
    // Any other message leaves the bar unchanged.
    if (message == kNotifySessionStarted)
        SetConnected(true);
    else if (message == kNotifySessionEnded)
        SetConnected(false);
}

void CStatusBarWnd::SetConnected(bool connected)
{
    connected_ = connected;
    // A disconnected bar keeps no name; a connected phone that reports an empty name is shown as
    // kUnknownDevice.
    deviceName_.clear();
    if (connected) {
        deviceName_ = QString::fromStdString(session_.SessionDeviceName());
        if (deviceName_.isEmpty())
            deviceName_ = QString::fromLatin1(kUnknownDevice);
    }
    UpdateAccessibleName();
    update();
}

void CStatusBarWnd::ReloadTexts()
{
    UpdateAccessibleName();
    update();
}

void CStatusBarWnd::UpdateAccessibleName()
{
    const QString value = connected_ ? deviceName_ : CViewLanguage::Text(Language::UiText::StatusNotConnected);
    // The label text, then " : ", then either the device name or the not-connected text.
    setAccessibleName(CViewLanguage::Text(Language::UiText::StatusPhone) + QStringLiteral(" : ") + value);
}

bool CStatusBarWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    painter.setFont(UiFontPoints(kPoints, false));
    painter.setPen(kTextColour);
    const double ratio = devicePixelRatioF();

    int x = kStateImageLeft;
    x += DrawCentredPicture(painter, client, x,
                            SkinImage(connected_ ? SkinImageId::StatusConnected : SkinImageId::StatusDisconnected, ratio));
    x += kLabelGap;
    x += DrawCentredText(painter, client, x, CViewLanguage::Text(Language::UiText::StatusPhone) + QStringLiteral(" :"));
    x += kValueGap;
    if (connected_) {
        x += DrawCentredPicture(painter, client, x, SkinImage(SkinImageId::StatusPhone, ratio));
        x += kNameGap;
        // A long name ends in an ellipsis at the bar's right margin.
        const int room = client.right() - kStateImageLeft - x;
        DrawCentredText(painter, client, x, QFontMetrics(painter.font()).elidedText(deviceName_, Qt::ElideRight, room));
    } else {
        DrawCentredText(painter, client, x, CViewLanguage::Text(Language::UiText::StatusNotConnected));
    }
    return true;
}

}  // namespace DarIdadod::View
