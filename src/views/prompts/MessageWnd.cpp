/*
 * Measures, lays out and paints the message panel. The message's measured size fixes the panel
 * size and the message rectangle. The close button sits in the title band, and one or two skinned
 * buttons sit under the message and forward their clicks to the handler. SetMessage and
 * ReloadTexts both measure again, refresh the button pictures and lay out again. The buttons exist
 * only between CreateContent and DestroyContent, so UpdateButtons and LayOut skip them while they
 * are null.
 */
#include "views/prompts/MessageWnd.h"

#include "language/UiText.h"
#include "views/framework/Palette.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewHandlers.h"
#include "views/framework/ViewLanguage.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kWhite;
const QColor kTitleBand(237, 237, 237);
const QColor& kTextColour = Palette::kTextDark;
const QColor& kFrame = Palette::kFrame;

constexpr int kTextPoints = 13;
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Text ids of the buttons.
constexpr Language::UiText kOkText = Language::UiText::ButtonOk;
constexpr Language::UiText kCancelText = Language::UiText::ButtonCancel;
constexpr Language::UiText kYesText = Language::UiText::ButtonYes;
constexpr Language::UiText kNoText = Language::UiText::ButtonNo;

int ValidMode(int mode)
{
    // Example: mode 0 or 5 becomes kOkOnly.
    return mode == CMessageWnd::kOkCancel || mode == CMessageWnd::kYesNo ? mode : CMessageWnd::kOkOnly;
}

}  // namespace

CMessageWnd::CMessageWnd(IMessageWndHandler* handler) : handler_(handler)
{
    // Measuring the default text gives the panel a size before SetMessage is called.
    messageSize_ = MeasureMessage(text_);
}

CMessageWnd::~CMessageWnd() = default;

QFont CMessageWnd::TextFont()
{
    return UiFontPoints(kTextPoints, false);
}

QSize CMessageWnd::MeasureMessage(const QString& text)
{
    const QFontMetrics metrics(TextFont());
    const auto measure = [&](int boxWidth) {
        // The very tall box lets the text wrap to its full height, limited only by the given
        // width.
        return metrics.boundingRect(QRect(0, 0, boxWidth, 1 << 20), kTextFlags, text);
    };
    QRect measured = measure(kMeasureWidth);
    // Narrowed to the widest panel, the text wraps into more lines: its
    // height is measured at that width, so that only text beyond the
    // tallest panel is cut off.
    if (measured.width() > kMaxMessageWidth)
        measured = measure(kMaxMessageWidth);
    // A 50-pixel message is widened to 200; the height is at least one line and at most 500.
    const int width = std::clamp(measured.width(), kMinMessageWidth, kMaxMessageWidth);
    const int height = std::clamp(measured.height(), metrics.height(), kMaxMessageHeight);
    return {width, height};
}

QSize CMessageWnd::PanelSize() const
{
    // Example: a 200 by 20 message gives a 260 by 134 panel.
    return messageSize_ + kMargins;
}

QRect CMessageWnd::MessageRect() const
{
    return {kMessageLeft, kTitleBandHeight + kMessageTopGap, messageSize_.width(), messageSize_.height()};
}

QRect CMessageWnd::TitleRect() const
{
    // The title ends at the close button's left edge, or at the panel's right edge before the
    // button exists.
    const int right = close_ ? close_->x() : PanelSize().width();
    return {kTitleLeft, 0, std::max(0, right - kTitleLeft), kTitleBandHeight};
}

void CMessageWnd::CreateContent()
{
    close_ = MakePictureButton(this, "MessageWnd Close", "Close", SkinImageId::MessageCloseNormal,
                               SkinImageId::MessageClosePressed, SkinImageId::MessageCloseHover);
    QObject::connect(close_.get(), &QPushButton::clicked, this, [this] {
        if (handler_)
            handler_->OnMessageClose(this);
    });

    first_ = std::make_unique<CxSkinButton>(this);
    first_->setObjectName(QStringLiteral("MessageWnd OK"));
    QObject::connect(first_.get(), &QPushButton::clicked, this, [this] {
        if (handler_)
            handler_->OnMessageAccept(this);
    });
    second_ = std::make_unique<CxSkinButton>(this);
    second_->setObjectName(QStringLiteral("MessageWnd Cancel"));
    QObject::connect(second_.get(), &QPushButton::clicked, this, [this] {
        if (handler_)
            handler_->OnMessageDecline(this);
    });
    close_->show();
    first_->show();
    UpdateButtons();
    LayOut();
}

void CMessageWnd::DestroyContent()
{
    second_.reset();
    first_.reset();
    close_.reset();
}

void CMessageWnd::SetMessage(const QString& text, const QString& title, int mode)
{
    text_ = text;
    title_ = title;
    mode_ = ValidMode(mode);
    messageSize_ = MeasureMessage(text_);
    UpdateButtons();
    LayOut();
    update();
}

void CMessageWnd::ReloadTexts()
{
    // The fonts may have changed with the language: measure again.
    messageSize_ = MeasureMessage(text_);
    UpdateButtons();
    LayOut();
    update();
}

void CMessageWnd::UpdateButtons()
{
    if (!first_ || !second_)
        return;
    const QString firstText = CViewLanguage::Text(mode_ == kYesNo ? kYesText : kOkText);
    const QString secondText = mode_ == kYesNo ? CViewLanguage::Text(kNoText) : CViewLanguage::Text(kCancelText);
    const QFont font = UiFontPoints(kTextPoints, true);
    // A button with no normal picture is rebuilt even when the cached text matches. That is the
    // case after DestroyContent and CreateContent, where the cached texts outlive the buttons.
    if (firstText != firstText_ || first_->Skin().normal.isNull()) {
        firstText_ = firstText;
        first_->SetTextSkin(OrangeButtonLook(font, kButtonSize, false), firstText_);
    }
    if (secondText != secondText_ || second_->Skin().normal.isNull()) {
        secondText_ = secondText;
        second_->SetTextSkin(GreyButtonLook(font, kButtonSize, false), secondText_);
    }
    // In OK-only mode the second button is hidden but still created and skinned.
    second_->setVisible(mode_ != kOkOnly);
}

void CMessageWnd::LayOut()
{
    const QSize panel = PanelSize();
    // A panel whose Kind() is Popup is not resized here.
    if (Kind() != WindowKind::Popup)
        resize(panel);
    if (close_) {
        const QSize size = close_->size();
        // The close button is centred vertically in the 30-pixel band and kept the same margin
        // from the right edge.
        const int margin = (kTitleBandHeight - size.height()) / 2;
        close_->move(panel.width() - margin - size.width(), margin);
    }
    // Example: a 20-pixel-high message spans y 50 to 69, so the buttons start at 84 and end at 114
    // in a 134-pixel panel.
    const int buttonTop = MessageRect().bottom() + 1 + kButtonTopGap;
    if (first_ && second_) {
        if (mode_ == kOkOnly) {
            first_->move((panel.width() - kButtonPitch) / 2, buttonTop);
        } else {
            // The pair spans 190 pixels, so a 260-pixel panel puts the first button at 35 and the
            // second at 135.
            const int left = (panel.width() - (kButtonPitch + kButtonSize.width())) / 2;
            first_->move(left, buttonTop);
            second_->move(left + kButtonPitch, buttonTop);
        }
    }
}

bool CMessageWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    painter.fillRect(QRect(0, 0, client.width(), kTitleBandHeight), kTitleBand);
    painter.setFont(TextFont());
    painter.setPen(kTextColour);

    // A missing title or message shows as an empty outlined box where it
    // would stand.
    const QRect title = TitleRect();
    if (title_.isEmpty()) {
        // The placeholder outline is inset so that it stays inside the band.
        painter.drawRect(title.adjusted(0, 4, -5, -5));
    } else {
        const QString shown = QFontMetrics(painter.font()).elidedText(title_, Qt::ElideRight, title.width());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    const QRect message = MessageRect();
    if (text_.isEmpty()) {
        painter.drawRect(message.adjusted(0, 0, -1, -1));
    } else {
        // Text beyond the tallest panel is cut off at a whole line.
        QRect shown = message;
        const QFontMetrics metrics(painter.font());
        const int fullHeight = metrics.boundingRect(QRect(0, 0, message.width(), 1 << 20), kTextFlags, text_).height();
        if (fullHeight > message.height())
            shown.setHeight(std::max(metrics.height(), message.height() / metrics.lineSpacing() * metrics.lineSpacing()));
        painter.save();
        painter.setClipRect(shown);
        // The text is laid out in the full rectangle, so it wraps the same way it was measured;
        // only the clip shortens it.
        painter.drawText(message, kTextFlags, text_);
        painter.restore();
    }

    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn last, over the band and the text, inset by one pixel so that it stays
    // inside the client rectangle.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    return true;
}

}  // namespace DarIdadod::View
