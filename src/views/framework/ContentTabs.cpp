/*
 * Select maps a tab id to its view, refuses the settings tab while the controller is stopped, and
 * moves the selection only after the switcher succeeds.
 */
#include "views/framework/ContentTabs.h"

#include <utility>

namespace DarIdadod::View {

CContentTabs::CContentTabs(Switcher switcher) : switcher_(std::move(switcher)) {}

bool CContentTabs::Select(int tabId, bool controllerRunning)
{
    const std::optional<ContentViewKind> view = ContentViewOfTab(tabId);
    if (!view)
        return false;
    if (tabId == kSettingsTab && !controllerRunning)
        return false;
    if (!switcher_(*view))
        return false;
    selected_ = tabId;
    return true;
}

}  // namespace DarIdadod::View
