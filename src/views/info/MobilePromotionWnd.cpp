/*
 * Shows a fixed-size promotion window: a close button that reports to the handler, a pair of store
 * buttons placed below the skin's promotion picture, and a painted background with that picture
 * centred, or grey fallback text when the skin lacks it. CreateContent builds the buttons and then
 * runs LayOut, which needs the store pair to exist. ReloadTexts runs LayOut again because the
 * picture can change. DestroyContent drops the buttons. Paint always ends with a one-pixel frame,
 * and desktop close requests are refused so that only the handler ends the window.
 */
#include "views/info/MobilePromotionWnd.h"

#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewHandlers.h"

#include <QCloseEvent>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kWhite;
const QColor& kFrame = Palette::kFrame;
const QColor& kMissingColour = Palette::kTextGrey;

constexpr int kMissingPoints = 16;

}  // namespace

CMobilePromotionWnd::CMobilePromotionWnd(IMobilePromotionWndHandler* handler) : handler_(handler)
{
    SetDragByBody(true);
}

CMobilePromotionWnd::~CMobilePromotionWnd() = default;

void CMobilePromotionWnd::CreateContent()
{
    close_ = MakePictureButton(this, "X", "Close", SkinImageId::TutorialCloseNormal, SkinImageId::TutorialClosePressed,
                               SkinImageId::TutorialCloseHover);
    // Top-right corner, one pixel inside the edges: a 30-pixel-wide button lands at x = 600 - 1 -
    // 30 = 569, y = 1.
    close_->move(kSize.width() - kEdgeGap - close_->width(), kEdgeGap);
    QObject::connect(close_.get(), &QPushButton::clicked, this, [this] {
        // With no handler the click does nothing and the window stays.
        if (handler_)
            handler_->OnPromotionClose(this);
    });
    close_->show();
    stores_ = std::make_unique<CStoreButtons>(*this);
    // Must follow the creation of the store pair, because LayOut returns early while stores_ is
    // empty.
    LayOut();
}

void CMobilePromotionWnd::DestroyContent()
{
    stores_.reset();
    close_.reset();
}

void CMobilePromotionWnd::ReloadTexts()
{
    // Another pack, another picture, maybe of another height.
    LayOut();
    update();
}

void CMobilePromotionWnd::LayOut()
{
    // Before CreateContent or after DestroyContent there is nothing to place, and storesRect_
    // keeps its last value.
    if (!stores_)
        return;
    const QImage picture = SkinImage(kPromotionPicture);
    const int lowest = kSize.height() - kBottomMargin - stores_->PairSize().height();
    // The pair sits 57 pixels under the picture but never lower than `lowest`. With a
    // 60-pixel-high pair, lowest = 565 - 20 - 60 = 485. A 400-pixel picture gives min(457, 485) =
    // 457, a 450-pixel one gives min(507, 485) = 485, and no picture gives 485.
    const int top = picture.isNull() ? lowest : std::min(picture.height() + kButtonsBelowPicture, lowest);
    storesRect_ = stores_->PlaceCentred(kSize.width(), top);
}

bool CMobilePromotionWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    const QImage picture = SkinImage(kPromotionPicture, devicePixelRatioF());
    if (!picture.isNull()) {
        // The image is loaded at the screen's pixel ratio, so its logical size is used to centre
        // it in window coordinates.
        const QSize size = picture.deviceIndependentSize().toSize();
        painter.drawImage(QPoint((client.width() - size.width()) / 2, kPictureTop), picture);
    } else {
        painter.setFont(UiFontPoints(kMissingPoints, true));
        painter.setPen(kMissingColour);
        painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(kMissingPictureText));
    }
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one on the right and bottom keeps the one-pixel outline inside the client
    // rectangle.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    return true;
}

void CMobilePromotionWnd::closeEvent(QCloseEvent* event)
{
    // Only the close button ends the promotion.
    event->ignore();
}

}  // namespace DarIdadod::View
