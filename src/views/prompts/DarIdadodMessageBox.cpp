/*
 * Runs a frameless modal dialog around one message panel and acts as that panel's handler. Its
 * buttons, Escape, a desktop close and the application's close-request event each end exec()
 * through done() with a result code. The style picks the panel's button mode and which codes the
 * two answer buttons return. Enter is swallowed both by the dialog and by an event filter on the
 * panel and its children.
 */
#include "views/prompts/DarIdadodMessageBox.h"

#include "views/prompts/MessageWnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace DarIdadod::View {

namespace {

const QColor kBackground(198, 198, 198);

}  // namespace

CDarIdadodMessageBox::CDarIdadodMessageBox(QWidget* owner, const QString& text, const QString& title, int style)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), style_(style), panel_(MakeView<CMessageWnd>(this))
{
    setObjectName(QString::fromLatin1(kWindowText));
    setAttribute(Qt::WA_OpaquePaintEvent);
    panel_->CreateBlock(*this, QString::fromLatin1(CMessageWnd::kWindowName), QRect(0, 0, 1, 1));
    panel_->SetMessage(text, title, ModeOfStyle(style));
    panel_->move(0, 0);
    // The fixed size comes from PanelSize after SetMessage has measured the text.
    setFixedSize(panel_->PanelSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Example: a 460-pixel-wide box on a 1920-pixel screen is placed at x 730. Without a
        // primary screen, the position is left unchanged.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // Found by this text when the application closes its open boxes.
    setWindowTitle(QString::fromLatin1(kWindowText));
    // Enter must not reach the buttons (which Enter would press) either.
    panel_->installEventFilter(this);
    // The filter reaches only the children that exist at this point.
    for (QWidget* child : panel_->findChildren<QWidget*>())
        child->installEventFilter(this);
    if (CxSkinButton* first = panel_->FirstButton()) {
        // With autoDefault off, no button becomes the default that Enter would press. Each button
        // may be null, hence the checks.
        first->setAutoDefault(false);
        first->setFocus();
    }
    if (CxSkinButton* second = panel_->SecondButton())
        second->setAutoDefault(false);
    if (CxSkinButton* close = panel_->CloseButton())
        close->setAutoDefault(false);
}

CDarIdadodMessageBox::~CDarIdadodMessageBox() = default;

int CDarIdadodMessageBox::ModeOfStyle(int style)
{
    switch (style) {
    case kStyleOkCancel:
        return CMessageWnd::kOkCancel;
    case kStyleYesNo:
        return CMessageWnd::kYesNo;
    default:
        return CMessageWnd::kOkOnly;
    }
}

void CDarIdadodMessageBox::OnMessageClose(CMessageWnd* /*window*/)
{
    done(kClosed);
}

void CDarIdadodMessageBox::OnMessageAccept(CMessageWnd* /*window*/)
{
    // Accept gives 6 in Yes/No style and 1 otherwise; decline gives 7 or 2.
    done(style_ == kStyleYesNo ? kYes : kOk);
}

void CDarIdadodMessageBox::OnMessageDecline(CMessageWnd* /*window*/)
{
    done(style_ == kStyleYesNo ? kNo : kCancel);
}

bool CDarIdadodMessageBox::event(QEvent* event)
{
    // CloseOpenMessageBoxes sends this event synchronously, so exec() already has 8 when that call
    // returns.
    if (event->type() == kCloseRequest) {
        done(kClosed);
        return true;
    }
    return QDialog::event(event);
}

bool CDarIdadodMessageBox::HandleKey(QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key.accept();
        return true;
    case Qt::Key_Escape:
        key.accept();
        done(kCancel);
        return true;
    default:
        return false;
    }
}

bool CDarIdadodMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter and Escape are consumed; every other key goes on to the watched widget.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent&>(*event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDarIdadodMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(*event))
        QDialog::keyPressEvent(event);
}

void CDarIdadodMessageBox::closeEvent(QCloseEvent* event)
{
    // A close request from the desktop (the window manager's close) ends it
    // like its own close button.
    if (isVisible())
        done(kClosed);
    event->accept();
}

void CDarIdadodMessageBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Because WA_OpaquePaintEvent is set, the dialog must fill its whole rectangle itself.
    painter.fillRect(rect(), kBackground);
}

}  // namespace DarIdadod::View
