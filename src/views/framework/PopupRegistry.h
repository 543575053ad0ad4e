#pragma once

// The controller's popups: made once, in their fixed order, hidden; shown and
// hidden many times; told of a language switch; destroyed with the
// controller. A popup the shell could not make is skipped by everything.
// Main thread only.

#include "views/framework/ManagedView.h"
#include "views/framework/PopupSpecs.h"

#include <array>
#include <memory>

namespace DarIdadod::View {

class CPopupRegistry {
public:
    CPopupRegistry() = default;
    ~CPopupRegistry();

    CPopupRegistry(const CPopupRegistry&) = delete;
    CPopupRegistry& operator=(const CPopupRegistry&) = delete;

    // Makes every popup in the order of kPopupSpecs. A second call makes
    // nothing: popups are made once.
    void Create(IPopupFactory& factory);

    IManagedView* Find(PopupKind kind) const;

    // The way the tutorial, the promotion and the diagnostic window appear:
    // only one that exists and is hidden runs OnShowView and is shown where
    // it is. True when it was shown.
    bool ShowIfHidden(PopupKind kind);
    // A visible popup runs OnHideView and is hidden. True when it was hidden.
    bool HideIfVisible(PopupKind kind);

    // After a language switch: every popup whose texts come from the pack.
    void ReloadTexts();

    // Destroys every popup, the last made first.
    void DestroyAll();

private:
    bool created_ = false;
    std::array<std::unique_ptr<IManagedView>, kPopupCount> popups_;
};

}  // namespace DarIdadod::View
