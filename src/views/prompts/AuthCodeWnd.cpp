/*
 * Draws CAuthCodeWndModel during a phone login. The constructor subscribes to the model, and each
 * change is forwarded to Follow on the main thread. Follow updates the key display, redoes the
 * layout, restarts or stops the one-second timer, and shows or hides the window. CreateContent
 * builds the caption bar, the key display and a cancel button that cancels through the model.
 * LayOut stacks the title, key, optional clock row, instruction, hint and button from top to
 * bottom, and DrawView paints from that stored layout.
 */
#include "views/prompts/AuthCodeWnd.h"

#include "language/UiText.h"
#include "views/framework/ColorMarkup.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace DarIdadod::View {

namespace {

using Change = CAuthCodeWndModel::Change;

const QColor& kBackground = Palette::kWhite;
const QColor& kGrey = Palette::kTextGrey;
const QColor& kDark = Palette::kTextDark;
const QColor& kOrange = Palette::kOrange;
const QColor& kFrame = Palette::kFrame;

constexpr Language::UiText kTitleText = Language::UiText::AuthCodeTitle;
constexpr Language::UiText kInstructionText = Language::UiText::AuthCodeInstruction;
constexpr Language::UiText kHintText = Language::UiText::AuthCodeNotYours;
constexpr Language::UiText kCancelText = Language::UiText::ButtonCancel;
constexpr Language::UiText kPausedText = Language::UiText::PairingPaused;

constexpr int kTitlePoints = 20;
constexpr int kCountdownPoints = 24;
constexpr int kInstructionPoints = 16;
constexpr int kHintPoints = 14;
constexpr int kButtonPoints = 13;

constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The height `text` takes word-wrapped in `width` (one line at least).
int WrappedHeight(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // The 1 << 20 height leaves only the width to limit wrapping; the max keeps empty text at one
    // line.
    return std::max(metrics.height(),
                    metrics.boundingRect(QRect(0, 0, width, 1 << 20), kWrapFlags, text).height());
}

QString MinutesSeconds(int seconds)
{
    // Negative values clamp to 0; 75 seconds gives "01:15".
    seconds = std::max(0, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return QString::fromLatin1(text);
}

}  // namespace

// The timer ticks the model, and the resulting Countdown change returns through the listener to
// Follow.
CAuthCodeWnd::CAuthCodeWnd(CAuthCodeWndModel& model) : model_(model), timer_([this] { model_.Tick(); })
{
    // The listener holds only a weak pointer to alive_, so a change reported after destruction is
    // dropped instead of reaching Follow.
    model_.SetListener([this, alive = std::weak_ptr<bool>(alive_)](Change change, const CAuthCodeWndModel&) {
        // Logins show and hide the window from their session threads; the
        // window follows on the main thread.
        Platform::MainThread::RunWhileAlive(alive, [this, change] { Follow(change); });
    });
}

CAuthCodeWnd::~CAuthCodeWnd()
{
    // The listener is cleared first so that no new change arrives; resetting alive_ then voids any
    // change already queued.
    model_.SetListener({});
    alive_.reset();
}

void CAuthCodeWnd::CreateContent()
{
    caption_ = MakeView<CCaptionBarWnd>(0);
    caption_->CreateBlock(*this, QStringLiteral("DarIdadodCaptionBarWnd"), CCaptionBarWnd::PlaceIn(size()));
    key_ = MakeView<CKeyWnd>();
    key_->CreateBlock(*this, QStringLiteral("DarIdadodKeyWnd"), QRect(QPoint(0, 0), CKeyWnd::kSize));
    cancel_ = std::make_unique<CxSkinButton>(this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    // The click only tells the model; the window hides when a later change reports the model as
    // not visible.
    QObject::connect(cancel_.get(), &QPushButton::clicked, this, [this] { model_.Cancel(); });
    cancel_->show();
    // ReloadTexts sets the button text, builds the title image and lays out, so the first paint
    // has a complete layout.
    ReloadTexts();
}

void CAuthCodeWnd::DestroyContent()
{
    timer_.Stop();
    cancel_.reset();
    key_.reset();
    caption_.reset();
}

void CAuthCodeWnd::ReloadTexts()
{
    if (cancel_)
        cancel_->SetTextSkin(GreyButtonLook(UiFontPoints(kButtonPoints, true), kCancelSize, false),
                             CViewLanguage::Text(kCancelText));
    // The title is rebuilt for the language just loaded, and LayOut follows because the title's
    // height feeds the positions below it.
    MakeTitle();
    LayOut();
    update();
}

void CAuthCodeWnd::MakeTitle()
{
    const std::string markup = "<text color='" + FormatMarkupColour(kMarkupGrey, kMarkupGrey, kMarkupGrey) + "'>"
                               + CViewLanguage::Text(kTitleText).toStdString();
    // This image is drawn only for a login through the relay; otherwise the title is drawn as
    // plain text.
    relayTitle_ = MakeColorMarkupBitmap(markup, UiFontPoints(kTitlePoints, false), devicePixelRatioF());
}

QString CAuthCodeWnd::CountdownText() const
{
    // While paused, the row counts down the time left in the pause instead of the key's validity.
    if (model_.IsPaused())
        return MinutesSeconds(model_.PauseSecondsLeft());
    return QString::fromStdString(model_.CountdownText());
}

void CAuthCodeWnd::LayOut()
{
    const int width = kSize.width();
    const int textWidth = width - 2 * kTextInset;
    Layout layout;

    int titleHeight = QFontMetrics(UiFontPoints(kTitlePoints, false)).height();
    // Through the relay, the title's height is that of the rendered image in device-independent
    // pixels, so the key sits right below it.
    if (model_.IsViaRelay() && !relayTitle_.isNull())
        titleHeight = static_cast<int>(relayTitle_.deviceIndependentSize().height());
    layout.title = QRect(0, kTitleTop, width, titleHeight);

    // Each block starts one pixel below the previous block's inclusive bottom, plus its gap.
    layout.key = QRect(QPoint((width - CKeyWnd::kSize.width()) / 2, layout.title.bottom() + 1 + kKeyGap), CKeyWnd::kSize);
    int next = layout.key.bottom() + 1 + kKeyGap;

    // In fixed-code mode the clock and countdown rectangles stay empty, and DrawView skips the row
    // on that basis.
    if (!model_.IsFixedCodeMode()) {
        const QFontMetrics countdown(UiFontPoints(kCountdownPoints, false));
        const QSize clock = SkinImage(SkinImageId::Clock).size();
        const int rowHeight = std::max(clock.height(), countdown.height());
        const int textWidthPx = countdown.horizontalAdvance(CountdownText());
        // The clock and the text are centred together as one row: a 20-wide clock, a 6-pixel gap
        // and 74 pixels of text make a 100-wide row starting at (500 − 100) / 2 = 200.
        const int rowWidth = clock.width() + kClockGap + textWidthPx;
        const int left = (width - rowWidth) / 2;
        // The clock is centred vertically in the row, while the text takes the row's full height.
        layout.clock = QRect(QPoint(left, next + (rowHeight - clock.height()) / 2), clock);
        layout.countdown = QRect(left + clock.width() + kClockGap, next, textWidthPx, rowHeight);
        next += rowHeight + kTextGap;
    }

    // The paused text may wrap to a different height, so it is measured with the same choice
    // DrawView makes.
    const QString instruction = CViewLanguage::Text(model_.IsPaused() ? kPausedText : kInstructionText);
    layout.instruction = QRect(kTextInset, next, textWidth,
                               WrappedHeight(UiFontPoints(kInstructionPoints, false), instruction, textWidth));
    next = layout.instruction.bottom() + 1 + kTextGap;
    layout.hint = QRect(kTextInset, next, textWidth,
                        WrappedHeight(UiFontPoints(kHintPoints, false), CViewLanguage::Text(kHintText), textWidth));

    // Before CreateContent there is no button, and kCancelSize is used.
    const QSize cancel = cancel_ ? cancel_->size() : kCancelSize;
    const int spaceTop = layout.hint.bottom() + 1;
    // The button is centred in the space between the hint and the window's bottom: with hint
    // bottom 339 and a 30-high button, its top is 340 + (440 − 340 − 30) / 2 = 375.
    layout.cancel = QRect(QPoint((width - cancel.width()) / 2, spaceTop + (kSize.height() - spaceTop - cancel.height()) / 2),
                          cancel);
    layout_ = layout;

    // The child windows are moved to the new layout; everything else is painted from layout_ in
    // DrawView.
    if (key_)
        key_->move(layout_.key.topLeft());
    if (cancel_)
        cancel_->move(layout_.cancel.topLeft());
}

bool CAuthCodeWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);

    const QString title = CViewLanguage::Text(kTitleText);
    // The same condition as in LayOut, so the drawn title matches the height it was given.
    if (model_.IsViaRelay() && !relayTitle_.isNull()) {
        const int left = (client.width() - static_cast<int>(relayTitle_.deviceIndependentSize().width())) / 2;
        painter.drawImage(QPoint(left, layout_.title.top()), relayTitle_);
    } else {
        painter.setFont(UiFontPoints(kTitlePoints, false));
        painter.setPen(kGrey);
        painter.drawText(layout_.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
    }

    if (!layout_.clock.isEmpty()) {
        painter.drawImage(layout_.clock.topLeft(), SkinImage(SkinImageId::Clock, devicePixelRatioF()));
        painter.setFont(UiFontPoints(kCountdownPoints, false));
        // While wrong codes pause pairing the row counts the pause down, in grey.
        painter.setPen(model_.IsPaused() ? kGrey : kOrange);
        painter.drawText(layout_.countdown, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CountdownText());
    }

    painter.setFont(UiFontPoints(kInstructionPoints, false));
    painter.setPen(kDark);
    painter.drawText(layout_.instruction, kWrapFlags,
                     CViewLanguage::Text(model_.IsPaused() ? kPausedText : kInstructionText));

    painter.setFont(UiFontPoints(kHintPoints, false));
    painter.setPen(kGrey);
    painter.drawText(layout_.hint, kWrapFlags, CViewLanguage::Text(kHintText));

    // The frame below the caption bar: left, bottom and right edges.
    painter.setPen(kFrame);
    // The edges start below the caption bar; right and bottom are the last pixel column and row.
    const int top = CCaptionBarWnd::kHeight;
    const int right = client.width() - 1;
    const int bottom = client.height() - 1;
    painter.drawLine(0, top, 0, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);
    return true;
}

void CAuthCodeWnd::Follow(Change change)
{
    // Visibility is read once, and it decides whether the window is shown or hidden at the end.
    const bool shown = model_.IsVisible();
    if (key_)
        key_->SetKeyText(model_.IsPaused() ? QStringLiteral("----") : QString::fromStdString(model_.DisplayedCode()));
    // The mode, the relay flag and a pause change what is drawn where; a
    // countdown only the digits (whose width may change too).
    if (change == Change::Shown)
        MakeTitle();
    LayOut();
    update();

    if (change != Change::Countdown) {
        // A new code restarts the one-second rhythm, and a pause needs the
        // timer to notice its end.
        if (model_.TimerRunning())
            timer_.Start(1000);
        else
            timer_.Stop();
    }

    if (shown && !isVisible()) {
        // The anchors are asked each time the window appears; without a source, empty anchors
        // centre it on the screen.
        PlaceOver(anchors_ ? anchors_() : Anchors{});
        show();
        raise();
    } else if (!shown && isVisible()) {
        hide();
    }
}

void CAuthCodeWnd::PlaceOver(const Anchors& anchors)
{
    if (anchors.mainWindow && anchors.mainWindow->isVisible()) {
        // A minimised main window is restored first, so the prompt is centred over a visible
        // frame.
        if (anchors.mainWindow->isMinimized())
            anchors.mainWindow->showNormal();
        CentreOver(anchors.mainWindow->frameGeometry());
    } else if (anchors.pairingView && anchors.pairingView->isVisible()) {
        // The pairing view is a child widget, so its origin is mapped to global coordinates before
        // centring.
        CentreOver(QRect(anchors.pairingView->mapToGlobal(QPoint(0, 0)), anchors.pairingView->size()));
    } else {
        CentreOnScreen();
    }
}

void CAuthCodeWnd::closeEvent(QCloseEvent* event)
{
    // Only the cancel button or the end of the login closes it.
    event->ignore();
}

}  // namespace DarIdadod::View
