/*
 * Draws a power prompt from the snapshots that CPowerOptionWndModel sends, and turns its buttons,
 * close requests and one-second timer into calls back to that model. The constructor registers a
 * listener that copies each snapshot and queues Follow on the main thread. Follow stores the
 * snapshot, rebuilds the type-dependent texts and the execute button in TakeType, recomputes every
 * rectangle in LayOut, repaints, and then brings the timer and the window's visibility in line
 * with the model. DrawView only paints the rectangles that LayOut stored in layout_, so LayOut
 * must run after any change that alters text widths or button sizes.
 */
#include "views/prompts/PowerOptionWnd.h"

#include "language/UiText.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

namespace {

using Change = CPowerOptionWndModel::Change;

const QColor& kBackground = Palette::kWhite;
const QColor& kHeadingColour = Palette::kTextDark;
const QColor& kOrange = Palette::kOrange;
const QColor kMessageColour(6, 6, 6);
const QColor& kFrame = Palette::kFrame;

constexpr Language::UiText kCancelText = Language::UiText::ButtonCancel;

constexpr int kHeadingPoints = 24;
constexpr int kCountPoints = 18;
constexpr int kMessagePoints = 13;
constexpr int kButtonPoints = 16;

// The heading is measured in LayOut and drawn in DrawView with these same flags, so the measured
// wrap height matches what is painted.
constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kLineFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

// LayOut measures the message lines with this font and DrawView draws them with it, so the two
// must agree.
QFont MessageFont()
{
    return UiFontPoints(kMessagePoints, false);
}

}  // namespace

// shown_ starts as the model's current state, so a paint before the first change still shows real
// values. Each timer tick goes straight to the model, which reports back through the listener.
CPowerOptionWnd::CPowerOptionWnd(CPowerOptionWndModel& model)
    : model_(model), shown_(model.State()), timer_([this] { model_.Tick(); })
{
    // The snapshot is captured by value into the queued work, so later model changes cannot alter
    // what this Follow call sees. The weak pointer lets the queued work skip itself once the
    // window is gone.
    model_.SetListener(
        [this, alive = std::weak_ptr<bool>(alive_)](Change change, const CPowerOptionWndModel::Snapshot& shown) {
            Platform::MainThread::RunWhileAlive(alive, [this, change, shown] { Follow(change, shown); });
        });
}

// The listener is cleared before alive_ is reset, so the model stops queueing new work before the
// already queued work is disarmed.
CPowerOptionWnd::~CPowerOptionWnd()
{
    model_.SetListener({});
    alive_.reset();
}

// For example, kReboot gives 130 and type 0 falls to the default of 100.
int CPowerOptionWnd::ExecuteWidth(int type)
{
    switch (type) {
    case CPowerOptionWndModel::kPowerOff:
    case CPowerOptionWndModel::kSleep:
        return 110;
    case CPowerOptionWndModel::kReboot:
        return 130;
    default:
        return 100;
    }
}

// Each button click only forwards to the model, which ignores it when the prompt is hidden.
// ReloadTexts comes last because it skins the buttons that now exist and then lays them out.
void CPowerOptionWnd::CreateContent()
{
    caption_ = MakeView<CCaptionBarWnd>(CCaptionBarWnd::kCloseButton);
    caption_->CreateBlock(*this, QStringLiteral("DarIdadodCaptionBarWnd"), CCaptionBarWnd::PlaceIn(size()));
    execute_ = std::make_unique<CxSkinButton>(this);
    execute_->setObjectName(QStringLiteral("PowerOption Execute"));
    QObject::connect(execute_.get(), &QPushButton::clicked, this, [this] { model_.ExecuteNow(); });
    cancel_ = std::make_unique<CxSkinButton>(this);
    cancel_->setObjectName(QStringLiteral("PowerOption Cancel"));
    QObject::connect(cancel_.get(), &QPushButton::clicked, this, [this] { model_.Cancel(); });
    execute_->show();
    cancel_->show();
    ReloadTexts();
}

// The timer is stopped first, and the widgets are then released in the reverse of their creation
// order.
void CPowerOptionWnd::DestroyContent()
{
    timer_.Stop();
    cancel_.reset();
    execute_.reset();
    caption_.reset();
}

void CPowerOptionWnd::ReloadTexts()
{
    if (cancel_)
        cancel_->SetTextSkin(GreyButtonLook(UiFontPoints(kButtonPoints, true), {kCancelWidth, kButtonHeight}, true),
                             CViewLanguage::Text(kCancelText));
    // The -1 sentinel makes TakeType rebuild even when the type is unchanged, because the
    // language, and so every text, may have changed.
    textsType_ = -1;
    TakeType();
    update();
}

QString CPowerOptionWnd::Heading() const
{
    const int id = CPowerOptionWndModel::HeadingTextId(shown_.type);
    return id != 0 ? CViewLanguage::Text(id) : QStringLiteral("???");
}

QString CPowerOptionWnd::CountText() const
{
    return QString::number(shown_.remaining);
}

void CPowerOptionWnd::TakeType()
{
    // Countdown changes keep the same type, so the texts and the button skin are rebuilt only when
    // the type differs.
    if (shown_.type == textsType_)
        return;
    textsType_ = shown_.type;
    const int messageId = CPowerOptionWndModel::MessageTextId(shown_.type);
    // An unknown type gives an empty message, which SplitMessage turns into two empty lines.
    const std::string message = messageId != 0 ? CViewLanguage::Text(messageId).toStdString() : std::string();
    const auto [first, second] = CPowerOptionWndModel::SplitMessage(message);
    firstLine_ = QString::fromStdString(first);
    secondLine_ = QString::fromStdString(second);
    if (execute_) {
        const int textId = CPowerOptionWndModel::ExecuteTextId(shown_.type);
        execute_->SetTextSkin(OrangeButtonLook(UiFontPoints(kButtonPoints, true),
                                               {ExecuteWidth(shown_.type), kButtonHeight}, true),
                              textId != 0 ? CViewLanguage::Text(textId) : QString());
    }
    LayOut();
}

void CPowerOptionWnd::LayOut()
{
    // All positions are worked out from the fixed kSize, not from the widget's current width.
    const int width = kSize.width();
    const int textWidth = width - 2 * kTextInset;
    Layout layout;

    const QFontMetrics heading(UiFontPoints(kHeadingPoints, false));
    // The boundingRect call uses a very tall rectangle so that only word wrapping limits the
    // height. The max keeps at least one line even for an empty heading.
    const int headingHeight = std::max(
        heading.height(), heading.boundingRect(QRect(0, 0, textWidth, 1 << 20), kWrapFlags, Heading()).height());
    layout.heading = QRect(kTextInset, CCaptionBarWnd::kHeight + kHeadingGap, textWidth, headingHeight);

    // The row: clock, count, first line, centred together.
    const QSize clock = SkinImage(SkinImageId::Clock).size();
    const QFontMetrics count(UiFontPoints(kCountPoints, false));
    const QFontMetrics message(MessageFont());
    const int countWidth = count.horizontalAdvance(CountText());
    const int firstWidth = message.horizontalAdvance(firstLine_);
    const int rowHeight = std::max({clock.height(), count.height(), message.height()});
    // Suppose the clock is 20 px wide, "30" is 24 px and the first line is 200 px. Then rowWidth =
    // 20 + 6 + 24 + 8 + 200 = 258, and left = max(20, (460 − 258) / 2) = 101.
    const int rowWidth = clock.width() + kClockGap + countWidth + (firstLine_.isEmpty() ? 0 : kCountGap + firstWidth);
    const int rowTop = layout.heading.bottom() + 1 + kRowGap;
    // A row wider than the window is pinned to the inset instead of being centred off the left
    // edge.
    const int left = std::max(kTextInset, (width - rowWidth) / 2);
    layout.clock = QRect(QPoint(left, rowTop + (rowHeight - clock.height()) / 2), clock);
    layout.count = QRect(layout.clock.right() + 1 + kClockGap, rowTop, countWidth, rowHeight);
    const int firstLeft = layout.count.right() + 1 + kCountGap;
    // The first line's width is clipped so that it ends at the right inset. DrawView then elides
    // any text that does not fit.
    layout.firstLine = QRect(firstLeft, rowTop, std::min(firstWidth, width - kTextInset - firstLeft), rowHeight);
    // When the second line is empty it gets a zero height, which still places its bottom() just
    // above its top.
    layout.secondLine = QRect(left, rowTop + rowHeight + kLineGap, width - kTextInset - left,
                              secondLine_.isEmpty() ? 0 : message.height());

    // The two buttons, centred as a pair in the space below the message.
    const QSize executeSize = execute_ ? execute_->size() : QSize(ExecuteWidth(shown_.type), kButtonHeight);
    const QSize cancelSize = cancel_ ? cancel_->size() : QSize(kCancelWidth, kButtonHeight);
    // spaceTop is the first pixel row below both the count row and the second line.
    const int spaceTop = std::max(layout.secondLine.bottom(), rowTop + rowHeight - 1) + 1;
    // With spaceTop at 200, the buttons start at 200 + (380 − 200 − 40) / 2 = 270.
    const int buttonTop = spaceTop + (kSize.height() - spaceTop - kButtonHeight) / 2;
    // For a reboot prompt, pairLeft = (460 − (130 + 10 + 110)) / 2 = 105, and cancel starts at 105
    // + 130 + 10 = 245.
    const int pairLeft = (width - (executeSize.width() + kButtonGap + cancelSize.width())) / 2;
    layout.execute = QRect(QPoint(pairLeft, buttonTop), executeSize);
    layout.cancel = QRect(QPoint(layout.execute.right() + 1 + kButtonGap, buttonTop), cancelSize);
    layout_ = layout;

    // Only the positions change here; the button sizes were set by SetTextSkin.
    if (execute_)
        execute_->move(layout_.execute.topLeft());
    if (cancel_)
        cancel_->move(layout_.cancel.topLeft());
}

bool CPowerOptionWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);

    painter.setFont(UiFontPoints(kHeadingPoints, false));
    painter.setPen(kHeadingColour);
    painter.drawText(layout_.heading, kWrapFlags, Heading());

    // The image is fetched at the screen's pixel ratio so it draws sharply, while LayOut uses its
    // unscaled size for positions.
    painter.drawImage(layout_.clock.topLeft(), SkinImage(SkinImageId::Clock, devicePixelRatioF()));
    painter.setFont(UiFontPoints(kCountPoints, false));
    painter.setPen(kOrange);
    painter.drawText(layout_.count, kLineFlags, CountText());

    const QFont message = MessageFont();
    painter.setFont(message);
    painter.setPen(kMessageColour);
    const QFontMetrics metrics(message);
    // A line too long for the window ends in an ellipsis rather than at its edge.
    const auto fitted = [&](const QString& line, int width) {
        return metrics.horizontalAdvance(line) <= width ? line : metrics.elidedText(line, Qt::ElideRight, width);
    };
    painter.drawText(layout_.firstLine, kLineFlags, fitted(firstLine_, layout_.firstLine.width()));
    painter.drawText(layout_.secondLine, kLineFlags, fitted(secondLine_, layout_.secondLine.width()));

    // The frame below the caption bar: left, bottom and right edges.
    painter.setPen(kFrame);
    // Side edges start at the caption bar's height and leave the bar's area untouched.
    const int top = CCaptionBarWnd::kHeight;
    const int right = client.width() - 1;
    const int bottom = client.height() - 1;
    painter.drawLine(0, top, 0, bottom);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, top, right, bottom);
    return true;
}

// LayOut is called even when TakeType skipped its work, because the width of the count text
// changes on every tick.
void CPowerOptionWnd::Follow(Change change, const CPowerOptionWndModel::Snapshot& shown)
{
    shown_ = shown;
    TakeType();
    LayOut();
    update();

    // Trace of the last second: Tick takes remaining from 1 to 0 and clears timerRunning. That
    // Countdown snapshot therefore reaches FollowTimer, which sees the model's timer stopped and
    // stops the window's timer.
    if (change != Change::Countdown || !shown.timerRunning)
        // A freshly shown prompt counts from a full second; a switch of
        // action keeps the rhythm.
        FollowTimer(change == Change::Shown);

    // raise() brings a newly shown prompt in front of other windows.
    if (shown.visible && !isVisible()) {
        show();
        raise();
    } else if (!shown.visible && isVisible()) {
        hide();
    }
}

// This reads the model's live state, not the snapshot. A restart restarts the timer even while it
// is already active, so the first tick comes a full second later.
void CPowerOptionWnd::FollowTimer(bool restart)
{
    if (!model_.TimerRunning())
        timer_.Stop();
    else if (restart || !timer_.IsActive())
        timer_.Start(1000);
}

void CPowerOptionWnd::closeEvent(QCloseEvent* event)
{
    // The caption bar's close button and the desktop's close request cancel
    // the action; the model hides the window.
    model_.Cancel();
    // Ignoring the event keeps Qt from closing the window itself; visibility changes only through
    // a model snapshot.
    event->ignore();
}

}  // namespace DarIdadod::View
