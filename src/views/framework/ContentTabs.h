#pragma once

// Which tab of the main window is selected. A click asks for the content area
// to switch first; only a switch that happened moves the selection, so a
// view that refuses to be left keeps its tab too. The settings tab does
// nothing until the controller runs. Main thread only.

#include "views/framework/ContentViewSpecs.h"

#include <functional>
#include <optional>

namespace DarIdadod::View {

class CContentTabs {
public:
    // Switches the content area to a view; false when the shown view refused.
    using Switcher = std::function<bool(ContentViewKind)>;

    static constexpr int kSettingsTab = 1002;

    explicit CContentTabs(Switcher switcher);

    // A click on the tab with control id `tabId`; true when it is now the
    // selected one (its button disabled, the previous one enabled again).
    bool Select(int tabId, bool controllerRunning);

    std::optional<int> SelectedTab() const { return selected_; }

private:
    Switcher switcher_;
    std::optional<int> selected_;
};

}  // namespace DarIdadod::View
