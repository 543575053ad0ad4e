#pragma once

// What the views do after the language pack changed: the pictures and fonts
// made from the old pack are forgotten (the next paint takes the new pack's
// tutorial pages, promotion picture and face), then every view reloads its
// texts. Main thread only.

#include <functional>

namespace DarIdadod::View {

// `reloadViewTexts` tells the views (the controller's ReloadViewTexts, plus
// whatever the main window holds itself).
void ApplyLanguageSwitch(const std::function<void()>& reloadViewTexts);

}  // namespace DarIdadod::View
