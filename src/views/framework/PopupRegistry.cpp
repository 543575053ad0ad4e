/*
 * Holds one popup per PopupKind in an array indexed by the kind's value; PopupSpecs' static_assert
 * ties that value to the order of kPopupSpecs. A null slot stands for a popup the factory did not
 * make, and every caller of Find here checks for it.
 */
#include "views/framework/PopupRegistry.h"

#include <cstddef>

namespace DarIdadod::View {

CPopupRegistry::~CPopupRegistry()
{
    // Destroys the popups in the same reverse order as an explicit DestroyAll.
    DestroyAll();
}

void CPopupRegistry::Create(IPopupFactory& factory)
{
    if (created_)
        return;
    created_ = true;
    for (const PopupSpec& spec : kPopupSpecs)
        popups_[static_cast<std::size_t>(spec.kind)] = factory.CreatePopup(spec);
}

IManagedView* CPopupRegistry::Find(PopupKind kind) const
{
    return popups_[static_cast<std::size_t>(kind)].get();
}

bool CPopupRegistry::ShowIfHidden(PopupKind kind)
{
    IManagedView* popup = Find(kind);
    if (popup == nullptr || popup->IsVisible())
        return false;
    // OnShowView runs first, so the view has reset its state before it becomes visible.
    popup->OnShowView();
    popup->Show();
    return true;
}

bool CPopupRegistry::HideIfVisible(PopupKind kind)
{
    IManagedView* popup = Find(kind);
    if (popup == nullptr || !popup->IsVisible())
        return false;
    // Timers stop before the window hides.
    popup->OnHideView();
    popup->Hide();
    return true;
}

void CPopupRegistry::ReloadTexts()
{
    for (const PopupSpec& spec : kPopupSpecs) {
        IManagedView* popup = Find(spec.kind);
        if (popup != nullptr && spec.reloadsTexts)
            popup->ReloadTexts();
    }
}

void CPopupRegistry::DestroyAll()
{
    // Reverse order: Diagnostic goes first and AuthCode last.
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it)
        it->reset();
}

}  // namespace DarIdadod::View
