#pragma once

// The face of a view that the controller manages without knowing how it is
// drawn: the lifecycle operations it calls, and showing and hiding. A
// widget view is reached through one of these; tests use small stand-ins.
// Main thread only.

namespace DarIdadod::View {

class IManagedView {
public:
    virtual ~IManagedView() = default;

    // Just before the view is made visible: it resets its state for a new
    // appearance (codes, countdowns, pages).
    virtual void OnShowView() = 0;
    // Just before the view is hidden: it stops its timers.
    virtual void OnHideView() = 0;
    // Asked before the content area switches away from the view and before
    // the main window hides on close; false keeps the view.
    virtual bool CanLeave() = 0;
    // The language changed.
    virtual void ReloadTexts() = 0;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
};

}  // namespace DarIdadod::View
