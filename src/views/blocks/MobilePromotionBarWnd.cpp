/*
 * Builds the promotion bar's two store buttons, keeps them right-aligned as the bar resizes, and
 * paints the background, app picture and wrapped text in the space left of the buttons.
 * CreateContent makes the buttons before laying them out and loading texts. DestroyContent drops
 * them, after which LayOut does nothing and TextRect reaches to the bar's right edge.
 */
#include "views/blocks/MobilePromotionBarWnd.h"

#include "language/UiText.h"
#include "views/framework/AddressLink.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <QColor>
#include <QPainter>

namespace DarIdadod::View {

namespace {

const QColor kBackground(245, 245, 245);
const QColor kBottomLine(231, 231, 231);
const QColor& kTextColour = Palette::kTextGrey;

// The window names the stores' buttons are known by.
constexpr const char* kFirstStoreName = "GooglePlay";
constexpr const char* kSecondStoreName = "AppStore";

}  // namespace

CMobilePromotionBarWnd::CMobilePromotionBarWnd() = default;

CMobilePromotionBarWnd::~CMobilePromotionBarWnd() = default;

void CMobilePromotionBarWnd::CreateContent()
{
    firstStore_ = MakeAddressButton(*this, kFirstStoreName, SkinImageId::BarFirstStoreNormal,
                                    SkinImageId::BarFirstStorePressed, SkinImageId::BarFirstStoreHover,
                                    Language::UiText::StoreAddressPrimary);
    secondStore_ = MakeAddressButton(*this, kSecondStoreName, SkinImageId::BarSecondStoreNormal,
                                     SkinImageId::BarSecondStorePressed, SkinImageId::BarSecondStoreHover,
                                     Language::UiText::StoreAddressSecondary);
    LayOut();
    ReloadTexts();
}

void CMobilePromotionBarWnd::DestroyContent()
{
    secondStore_.reset();
    firstStore_.reset();
}

void CMobilePromotionBarWnd::LayOut()
{
    // Resizes also come through here, including before CreateContent and after DestroyContent,
    // when there are no buttons to place.
    if (!firstStore_ || !secondStore_)
        return;
    // The second button hugs the right margin and the first sits kButtonGap left of it, both
    // centred vertically: a bar 800 wide with buttons 130 and 120 wide puts the second at x 664
    // and the first at x 530.
    const QSize second = secondStore_->size();
    secondStore_->move(width() - kRightMargin - second.width(), (height() - second.height()) / 2);
    const QSize first = firstStore_->size();
    firstStore_->move(secondStore_->x() - kButtonGap - first.width(), (height() - first.height()) / 2);
}

void CMobilePromotionBarWnd::resizeEvent(QResizeEvent* event)
{
    LayOut();
    IDarIdadodWnd::resizeEvent(event);
}

void CMobilePromotionBarWnd::ReloadTexts()
{
    setAccessibleName(CViewLanguage::Text(Language::UiText::PromotionBar));
    update();
}

QRect CMobilePromotionBarWnd::TextRect() const
{
    const QImage picture = SkinImage(SkinImageId::PromotionBarApp);
    const int left = (picture.isNull() ? 0 : picture.width()) + kTextLeftOfPicture;
    // The text stops kButtonGap short of the first button; with the first button at x 530 and a
    // 40-pixel picture, the text starts at x 62 and is 464 wide.
    const int right = firstStore_ ? firstStore_->x() - kButtonGap : width();
    return {left, 0, right - left, height()};
}

bool CMobilePromotionBarWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    // A one-pixel line along the bar's last row.
    painter.fillRect(QRect(client.left(), client.bottom(), client.width(), 1), kBottomLine);
    const QImage picture = SkinImage(SkinImageId::PromotionBarApp, devicePixelRatioF());
    if (!picture.isNull())
        painter.drawImage(kPicturePosition, picture);
    painter.setFont(UiFontPoints(kPoints, false));
    painter.setPen(kTextColour);
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     CViewLanguage::Text(Language::UiText::PromotionBar));
    return true;
}

}  // namespace DarIdadod::View
