/*
 * Keeps one view slot per ContentViewKind, filled once by the factory, and the kind now shown in
 * the content area. Switch asks the shown view whether it may be left before hiding it, then shows
 * the requested one. DestroyAll empties every slot and the current kind, so Create can run again
 * for a new main window.
 */
#include "views/framework/ContentViews.h"

#include <cstddef>

namespace DarIdadod::View {

CContentViews::~CContentViews()
{
    DestroyAll();
}

void CContentViews::Create(IContentViewFactory& factory)
{
    if (created_)
        return;
    created_ = true;
    for (const ContentViewSpec& spec : kContentViewSpecs)
        views_[static_cast<std::size_t>(spec.kind)] = factory.CreateContentView(spec);
}

IManagedView* CContentViews::Find(ContentViewKind kind) const
{
    return views_[static_cast<std::size_t>(kind)].get();
}

bool CContentViews::Switch(ContentViewKind kind)
{
    if (current_) {
        IManagedView* shown = Find(*current_);
        // A refusal returns before anything is hidden, so the shown view and current_ stay as they
        // were.
        if (!shown->CanLeave())
            return false;
        shown->OnHideView();
        shown->Hide();
        current_.reset();
    }
    // When the requested slot is empty, the old view is already hidden and current_ stays empty,
    // yet the call still returns true.
    if (IManagedView* requested = Find(kind)) {
        current_ = kind;
        requested->OnShowView();
        requested->Show();
    }
    return true;
}

bool CContentViews::CanLeaveCurrent() const
{
    return !current_ || Find(*current_)->CanLeave();
}

void CContentViews::ReloadTexts()
{
    for (const auto& view : views_) {
        if (view)
            view->ReloadTexts();
    }
}

void CContentViews::DestroyAll()
{
    // A main window made anew makes its views anew.
    created_ = false;
    current_.reset();
    // Views are released in the reverse of their creation order, last spec first.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        it->reset();
}

}  // namespace DarIdadod::View
