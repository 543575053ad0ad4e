/*
 * Shows a relay pairing key and its lifetime, reading the key, countdown and expiry from a model
 * held by const reference. CreateContent makes the key display and both buttons. ReloadTexts then
 * renders the title and hints as colour-markup images, and Follow syncs the key text and which
 * button is visible. LayOut computes one Layout for the current state and moves the key display
 * and the visible button. DrawView paints from that stored Layout, so it must run after LayOut.
 */
#include "views/pairing/PairingKeyWnd.h"

#include "views/framework/ColorMarkup.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/pairing/PairingPageDrawing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

using namespace PairingDrawing;

namespace {

// Vertical gaps in pixels: the key's gap below the title applies in both states, the next three
// build the valid stack (key, countdown row, hint, cancel), and the last two the expired stack
// (key, retry, hint).
constexpr int kKeyBelowTitle = 24;
constexpr int kRowBelowKey = 20;
constexpr int kHintBelowRow = 10;
constexpr int kCancelBelowHint = 30;
constexpr int kRetryBelowKey = 34;
constexpr int kHintBelowRetry = 30;

QSize SizeOf(const QImage& image)
{
    // A null image, as before MakeMarkups runs, measures 0 by 0, so Centred still gets a valid
    // size.
    return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
}

QRect Centred(int width, int top, QSize size)
{
    // Integer division centres the size: a 90-wide button in a 600-wide page starts at x 255.
    return QRect(QPoint((width - size.width()) / 2, top), size);
}

}  // namespace

CPairingKeyWnd::CPairingKeyWnd(const CPairingWndModel& model, std::function<void()> onRetry,
                               std::function<void()> onCancel)
    : model_(model), onRetry_(std::move(onRetry)), onCancel_(std::move(onCancel))
{
}

CPairingKeyWnd::~CPairingKeyWnd() = default;

void CPairingKeyWnd::CreateContent()
{
    key_ = MakeView<CKeyWnd>();
    key_->CreateBlock(*this, QStringLiteral("DarIdadodKeyWnd"), QRect(QPoint(0, 0), CKeyWnd::kSize));
    retry_ = std::make_unique<CxSkinButton>(this);
    retry_->setObjectName(QString::fromLatin1(kRetryName));
    QObject::connect(retry_.get(), &QPushButton::clicked, this, [this] {
        if (onRetry_)
            onRetry_();
    });
    cancel_ = std::make_unique<CxSkinButton>(this);
    cancel_->setObjectName(QString::fromLatin1(kCancelName));
    QObject::connect(cancel_.get(), &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    // The buttons are not shown here; Follow makes exactly one of them visible for the key's
    // current state, after ReloadTexts has built the skins and markup images that LayOut measures.
    ReloadTexts();
    Follow();
}

void CPairingKeyWnd::DestroyContent()
{
    cancel_.reset();
    retry_.reset();
    key_.reset();
}

void CPairingKeyWnd::ReloadTexts()
{
    if (retry_)
        retry_->SetTextSkin(OrangeButtonLook(UiFontPoints(kButtonPoints, true), kRetrySize, false),
                            CViewLanguage::Text(kRetryText));
    if (cancel_)
        cancel_->SetTextSkin(GreyButtonLook(UiFontPoints(kCancelPoints, true), kCancelSize, false),
                             CViewLanguage::Text(kCancelText));
    MakeMarkups();
    LayOut();
    update();
}

QImage CPairingKeyWnd::Markup(Language::UiText textId, int points) const
{
    // Texts without colour tags of their own are drawn in the views' grey.
    const std::string markup = "<text color='" + FormatMarkupColour(kMarkupGrey, kMarkupGrey, kMarkupGrey) + "'>"
                               + CViewLanguage::Text(textId).toStdString();
    // The image is made at the device pixel ratio current at this call.
    return MakeColorMarkupBitmap(markup, UiFontPoints(points, false), devicePixelRatioF());
}

void CPairingKeyWnd::MakeMarkups()
{
    // All three images are made whatever the state, so Follow can switch between valid and expired
    // without rebuilding them.
    title_ = Markup(kTitleText, kTitlePoints);
    validHint_ = Markup(kValidHintText, kHintPoints);
    expiredHint_ = Markup(kExpiredHintText, kHintPoints);
}

void CPairingKeyWnd::Follow()
{
    const bool expired = model_.IsExpired();
    if (key_)
        key_->SetKeyText(QString::fromStdString(model_.KeyText()));
    if (retry_)
        retry_->setVisible(expired);
    if (cancel_)
        cancel_->setVisible(!expired);
    LayOut();
    update();
}

void CPairingKeyWnd::resizeEvent(QResizeEvent* event)
{
    IDarIdadodWnd::resizeEvent(event);
    LayOut();
}

void CPairingKeyWnd::LayOut()
{
    const int w = width();
    Layout layout;
    layout.title = Centred(w, kTitleTop, SizeOf(title_));
    // The key display sits kKeyBelowTitle (24) below the title's last row: with kTitleTop 35 and a
    // 30-high title image it starts at y 89.
    layout.key = Centred(w, layout.title.top() + layout.title.height() + kKeyBelowTitle, CKeyWnd::kSize);
    // QRect::bottom() is top + height - 1, hence the + 1 for the first row below the key.
    const int belowKey = layout.key.bottom() + 1;
    if (!model_.IsExpired()) {
        const QFontMetrics countdown(UiFontPoints(kCountdownPoints, false));
        const QSize clock = SkinImage(SkinImageId::Clock).size();
        const QString text = QString::fromStdString(model_.CountdownText());
        const int rowTop = belowKey + kRowBelowKey;
        // The row is as tall as the taller of the clock and the countdown font; the clock is
        // centred in it vertically, and the text is centred by its draw flags.
        const int rowHeight = std::max(clock.height(), countdown.height());
        const int textWidth = countdown.horizontalAdvance(text);
        // Clock, gap and text are centred as one group: a 30-wide clock, the 6-pixel gap and 80
        // pixels of text in 600 give left = (600 - 116) / 2 = 242.
        const int left = (w - (clock.width() + kClockGap + textWidth)) / 2;
        layout.clock = QRect(QPoint(left, rowTop + (rowHeight - clock.height()) / 2), clock);
        layout.countdown = QRect(left + clock.width() + kClockGap, rowTop, textWidth, rowHeight);
        layout.hint = Centred(w, rowTop + rowHeight + kHintBelowRow, SizeOf(validHint_));
        // Before CreateContent there are no buttons, so the declared sizes are used.
        const QSize button = cancel_ ? cancel_->size() : kCancelSize;
        layout.button = Centred(w, layout.hint.top() + layout.hint.height() + kCancelBelowHint, button);
    } else {
        const QSize button = retry_ ? retry_->size() : kRetrySize;
        // Once expired, the retry button comes first and the hint goes below it, the reverse of
        // the valid order.
        layout.button = Centred(w, belowKey + kRetryBelowKey, button);
        layout.hint = Centred(w, layout.button.bottom() + 1 + kHintBelowRetry, SizeOf(expiredHint_));
    }
    layout_ = layout;
    if (key_)
        key_->move(layout_.key.topLeft());
    // Only the visible button is moved; the hidden one keeps its last position.
    CxSkinButton* button = model_.IsExpired() ? retry_.get() : cancel_.get();
    if (button)
        button->move(layout_.button.topLeft());
}

bool CPairingKeyWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kWhite);
    if (!title_.isNull())
        painter.drawImage(layout_.title.topLeft(), title_);
    // While the key is valid, the clock, the orange countdown and the valid hint are drawn; once
    // it has expired, only the expired hint is drawn. The key display and buttons are child
    // widgets that paint themselves.
    if (!model_.IsExpired()) {
        painter.drawImage(layout_.clock.topLeft(), SkinImage(SkinImageId::Clock, devicePixelRatioF()));
        painter.setFont(UiFontPoints(kCountdownPoints, false));
        painter.setPen(kOrange);
        painter.drawText(layout_.countdown, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(model_.CountdownText()));
        if (!validHint_.isNull())
            painter.drawImage(layout_.hint.topLeft(), validHint_);
    } else if (!expiredHint_.isNull()) {
        painter.drawImage(layout_.hint.topLeft(), expiredHint_);
    }
    return true;
}

}  // namespace DarIdadod::View
