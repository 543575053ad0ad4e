#pragma once

// A widget view as the controller manages it: the lifecycle operations go to
// the view, showing and hiding to its window. A popup is owned through here;
// a content view belongs to the content area that holds it and is only
// watched, so that whichever goes first, nothing is freed twice.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/ManagedView.h"

#include <QPointer>

namespace DarIdadod::View {

class CManagedWidgetView final : public IManagedView {
public:
    // Owns `view` (a popup) and destroys it with this.
    explicit CManagedWidgetView(ViewPtr<IDarIdadodWnd> view);
    // Watches `view` (a content view its parent owns); once it is gone every
    // operation does nothing.
    explicit CManagedWidgetView(IDarIdadodWnd& view);
    ~CManagedWidgetView() override;

    CManagedWidgetView(const CManagedWidgetView&) = delete;
    CManagedWidgetView& operator=(const CManagedWidgetView&) = delete;

    IDarIdadodWnd* Widget() const { return view_.data(); }

    void OnShowView() override;
    void OnHideView() override;
    bool CanLeave() override;
    void ReloadTexts() override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;

private:
    ViewPtr<IDarIdadodWnd> owned_;
    QPointer<IDarIdadodWnd> view_;
};

}  // namespace DarIdadod::View
