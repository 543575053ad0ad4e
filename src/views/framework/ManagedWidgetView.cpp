/*
 * Forwards IManagedView calls to a widget view held through a QPointer, which turns null once the
 * widget is destroyed. Every operation checks it. For a destroyed view, CanLeave allows leaving,
 * IsVisible reports false and the other calls do nothing.
 */
#include "views/framework/ManagedWidgetView.h"

#include <utility>

namespace DarIdadod::View {

// owned_ is declared before view_, so it is filled before view_ reads it.
CManagedWidgetView::CManagedWidgetView(ViewPtr<IDarIdadodWnd> view) : owned_(std::move(view)), view_(owned_.get()) {}

CManagedWidgetView::CManagedWidgetView(IDarIdadodWnd& view) : view_(&view) {}

CManagedWidgetView::~CManagedWidgetView() = default;

void CManagedWidgetView::OnShowView()
{
    if (view_)
        view_->OnShowView();
}

void CManagedWidgetView::OnHideView()
{
    if (view_)
        view_->OnHideView();
}

bool CManagedWidgetView::CanLeave()
{
    return !view_ || view_->CanLeave();
}

void CManagedWidgetView::ReloadTexts()
{
    if (view_)
        view_->ReloadTexts();
}

void CManagedWidgetView::Show()
{
    if (view_)
        view_->show();
}

void CManagedWidgetView::Hide()
{
    if (view_)
        view_->hide();
}

bool CManagedWidgetView::IsVisible() const
{
    return view_ && view_->isVisible();
}

}  // namespace DarIdadod::View
