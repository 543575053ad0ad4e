/*
 * Renders each help card as three prebuilt images (normal, hover, pressed) and hands them to
 * skinned buttons placed from kCards. DrawCard paints one look at the device pixel ratio in this
 * order: background, optional frame, picture, wrapped title, description kept above the arrow,
 * arrow. CreateContent creates one button per card and wires its click to OnCard. ReloadTexts
 * rebuilds every card's skin and accessible texts, so it must run again after the pack changes.
 * DrawView paints only the white background behind the cards.
 */
#include "views/info/HelpWnd.h"

#include "views/framework/AddressLink.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kWhite;
const QColor kCardColour(250, 250, 250);
const QColor& kTitleColour = Palette::kTextDark;
const QColor kDescriptionColour(153, 153, 153);
const QColor& kFrameColour = Palette::kOrange;

constexpr int kTitlePoints = 15;
constexpr int kDescriptionPoints = 12;
constexpr qreal kCornerRadius = 2.0;

constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

enum class Look { Normal, Hover, Pressed };

QImage DrawCard(const CHelpWnd::CardSpec& spec, Look look, double ratio)
{
    const QSize size = CHelpWnd::kCardSize;
    // The image is sized in device pixels. At ratio 1.5 a 180 x 375 card becomes 270 x 563 (562.5
    // rounded), and setDevicePixelRatio lets the painting below work in logical pixels.
    QImage card(static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio)),
                QImage::Format_ARGB32_Premultiplied);
    card.setDevicePixelRatio(ratio);
    // The transparent fill keeps the area outside the rounded corners see-through.
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
    painter.fillPath(outline, kCardColour);
    if (look != Look::Normal) {
        // The frame lies inside the card, along its rounded edge.
        const qreal half = CHelpWnd::kFrameWidth / 2.0;
        QPainterPath frame;
        frame.addRoundedRect(QRectF(half, half, size.width() - 2 * half, size.height() - 2 * half), kCornerRadius,
                             kCornerRadius);
        painter.strokePath(frame, QPen(kFrameColour, CHelpWnd::kFrameWidth));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QImage picture = SkinImage(look == Look::Pressed ? spec.pressedPicture : spec.picture, ratio);
    // Placement always uses the normal picture's logical size, also for the pressed look.
    const QSize pictureSize = SkinImage(spec.picture).size();
    // A 100-pixel-wide picture is centred at x = (180 - 100) / 2 = 40.
    painter.drawImage(QPoint((size.width() - pictureSize.width()) / 2, CHelpWnd::kPictureTop), picture);

    // This leaves 180 - 2 * 12 = 156 pixels for each line of title and description.
    const int textWidth = size.width() - 2 * CHelpWnd::kTextInset;
    const QFont titleFont = UiFontPoints(kTitlePoints, false);
    const QString title = CViewLanguage::Text(spec.title);
    const int titleTop = CHelpWnd::kPictureTop + pictureSize.height() + CHelpWnd::kTitleGap;
    // The very tall box lets boundingRect return the full wrapped height of the title.
    const QRect titleRect = QFontMetrics(titleFont).boundingRect(QRect(CHelpWnd::kTextInset, titleTop, textWidth, 1 << 16),
                                                                 kTextFlags, title);
    painter.setFont(titleFont);
    painter.setPen(kTitleColour);
    painter.drawText(QRect(CHelpWnd::kTextInset, titleTop, textWidth, titleRect.height()), kTextFlags, title);

    const SkinImageId arrowId = look == Look::Normal  ? SkinImageId::HelpArrowNormal
                                : look == Look::Hover ? SkinImageId::HelpArrowHover
                                                      : SkinImageId::HelpArrowPressed;
    const QSize arrowSize = SkinImage(arrowId).size();
    // The arrow's bottom is fixed at y = 325, so a 20-pixel arrow starts at y = 305.
    const int arrowTop = CHelpWnd::kArrowBottom - arrowSize.height();

    // The description ends above the arrow, whatever its length.
    const int descriptionTop = titleTop + titleRect.height() + CHelpWnd::kDescriptionGap;
    painter.setFont(UiFontPoints(kDescriptionPoints, false));
    painter.setPen(kDescriptionColour);
    // A title that reaches past the arrow gives the description box a height of zero rather than a
    // negative one.
    painter.drawText(QRect(CHelpWnd::kTextInset, descriptionTop, textWidth, std::max(0, arrowTop - descriptionTop)),
                     kTextFlags, CViewLanguage::Text(spec.description));

    painter.drawImage(QPoint((size.width() - arrowSize.width()) / 2, arrowTop), SkinImage(arrowId, ratio));
    return card;
}

}  // namespace

CHelpWnd::CHelpWnd(std::function<void()> showTutorial) : showTutorial_(std::move(showTutorial)) {}

CHelpWnd::~CHelpWnd() = default;

ButtonSkin CHelpWnd::CardSkin(const CardSpec& spec, double devicePixelRatio)
{
    ButtonSkin skin;
    // All three looks are drawn up front, so hovering and pressing only swap images.
    skin.normal = DrawCard(spec, Look::Normal, devicePixelRatio);
    skin.over = DrawCard(spec, Look::Hover, devicePixelRatio);
    skin.down = DrawCard(spec, Look::Pressed, devicePixelRatio);
    return skin;
}

void CHelpWnd::CreateContent()
{
    // cards_ has one slot per kCards entry, so index i pairs each button with its spec. kCards
    // lists the cards in Card's enum order, which lets CardButton index by the Card value.
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        const CardSpec& spec = kCards[i];
        auto button = std::make_unique<CxSkinButton>(this);
        button->setObjectName(QString::fromLatin1(spec.windowName));
        button->move(spec.position);
        // The lambda captures the card value, so the click handler does not refer to spec after
        // the loop.
        QObject::connect(button.get(), &QPushButton::clicked, this, [this, card = spec.card] { OnCard(card); });
        button->show();
        cards_[i] = std::move(button);
    }
    // Skins are set only in ReloadTexts, so a button has no look until this call.
    ReloadTexts();
}

void CHelpWnd::DestroyContent()
{
    for (auto& card : cards_)
        card.reset();
}

void CHelpWnd::ReloadTexts()
{
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        // Slots are empty before CreateContent and after DestroyContent.
        if (!cards_[i])
            continue;
        // Each skin is drawn at the devicePixelRatioF current at this reload.
        cards_[i]->SetSkin(CardSkin(kCards[i], devicePixelRatioF()));
        cards_[i]->setAccessibleName(CViewLanguage::Text(kCards[i].title));
        cards_[i]->setAccessibleDescription(CViewLanguage::Text(kCards[i].description));
    }
    update();
}

void CHelpWnd::OnCard(Card card)
{
    switch (card) {
    case Card::Usage:
        // The address is itself a text of the language pack, so it follows the language in use.
        OpenAddressOf(Language::UiText::UsageGuideAddress);
        break;
    case Card::Tutorial:
        // With an empty callback, the tutorial card does nothing.
        if (showTutorial_)
            showTutorial_();
        break;
    case Card::HomePage:
        OpenAddressOf(Language::UiText::HomePageAddress);
        break;
    }
}

bool CHelpWnd::DrawView(QPainter& painter, const QRect& client)
{
    // Only the background is painted here; the cards are child buttons that paint their own skins.
    painter.fillRect(client, kBackground);
    return true;
}

}  // namespace DarIdadod::View
