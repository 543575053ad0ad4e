/*
 * Creates the two address buttons as children of the given widget and keeps ownership of them.
 * PairSize and PlaceCentred treat them as one row, with the first button on the left and a
 * 15-pixel gap between them.
 */
#include "views/info/StoreButtons.h"

#include "views/framework/AddressLink.h"

#include <algorithm>

namespace DarIdadod::View {

CStoreButtons::CStoreButtons(QWidget& parent)
    : first_(MakeAddressButton(parent, kFirstName, SkinImageId::FirstStoreNormal, SkinImageId::FirstStorePressed,
                               SkinImageId::FirstStoreHover, Language::UiText::StoreAddressPrimary))
    , second_(MakeAddressButton(parent, kSecondName, SkinImageId::SecondStoreNormal, SkinImageId::SecondStorePressed,
                                SkinImageId::SecondStoreHover, Language::UiText::StoreAddressSecondary))
{
}

CStoreButtons::~CStoreButtons() = default;

QSize CStoreButtons::PairSize() const
{
    // Widths add up with the gap, and the taller button sets the height: buttons 200×60 and 180×64
    // give 395×64.
    return {first_->width() + kGap + second_->width(), std::max(first_->height(), second_->height())};
}

QRect CStoreButtons::PlaceCentred(int width, int top)
{
    const QSize pair = PairSize();
    // Integer centring: across 600 pixels a 395-wide pair starts at (600 - 395) / 2 = 102.
    const int left = (width - pair.width()) / 2;
    first_->move(left, top);
    second_->move(left + first_->width() + kGap, top);
    return {QPoint(left, top), pair};
}

}  // namespace DarIdadod::View
