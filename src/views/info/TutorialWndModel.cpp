/*
 * Tracks the tutorial's current page, keeps it within 0 to kLastPage, and works out which buttons
 * each page offers.
 */
#include "views/info/TutorialWndModel.h"

namespace DarIdadod::View {

CTutorialWndModel::Buttons CTutorialWndModel::ButtonsOn(int page)
{
    Buttons buttons;
    buttons.previous = page > 0;
    buttons.next = page < kLastPage;
    // Only the last page offers start, and only the other pages offer next.
    buttons.start = page == kLastPage;
    return buttons;
}

bool CTutorialWndModel::Next()
{
    return GoTo(page_ + 1);
}

bool CTutorialWndModel::Previous()
{
    return GoTo(page_ - 1);
}

bool CTutorialWndModel::GoTo(int page)
{
    // Out-of-range and unchanged pages are refused: from page 7, Next asks for 8 and returns
    // false; GoTo(2) while on page 2 also returns false.
    if (page < 0 || page > kLastPage || page == page_)
        return false;
    page_ = page;
    return true;
}

}  // namespace DarIdadod::View
