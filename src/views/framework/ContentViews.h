#pragma once

// The content views of the main window's content area and the one that is
// shown: the tabs switch between them through here, and a view may refuse
// to be left. Main thread only.

#include "views/framework/ContentViewSpecs.h"
#include "views/framework/ManagedView.h"

#include <array>
#include <memory>
#include <optional>

namespace DarIdadod::View {

class CContentViews {
public:
    CContentViews() = default;
    ~CContentViews();

    CContentViews(const CContentViews&) = delete;
    CContentViews& operator=(const CContentViews&) = delete;

    // Makes every content view in the order of kContentViewSpecs, hidden. A
    // second call makes nothing.
    void Create(IContentViewFactory& factory);

    IManagedView* Find(ContentViewKind kind) const;
    // The view shown in the content area, if any.
    std::optional<ContentViewKind> Current() const { return current_; }

    // Leaves the shown view, unless it refuses, and shows the requested one
    // when it exists. False only when the shown view refused: then nothing
    // changed.
    bool Switch(ContentViewKind kind);

    // Whether the shown view lets the main window close (true when none is shown).
    bool CanLeaveCurrent() const;

    // After a language switch: every content view.
    void ReloadTexts();

    // The main window that holds the views is going: forget them all (a new
    // one may make them again).
    void DestroyAll();

private:
    bool created_ = false;
    std::array<std::unique_ptr<IManagedView>, kContentViewCount> views_;
    std::optional<ContentViewKind> current_;
};

}  // namespace DarIdadod::View
