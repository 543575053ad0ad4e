#pragma once

// What the main window asks of the shell that owns it: the controller's
// content views and run state, the prompt that dims it, the diagnostic
// window, and what happens once the user closed it.

#include "views/framework/ContentViewSpecs.h"

class QWidget;

namespace DarIdadod::View {

class ISessionStatusSource;

class IMainDlgHandler {
public:
    virtual ~IMainDlgHandler() = default;

    // The controller, as the status bar hears of sessions.
    virtual ISessionStatusSource& SessionStatus() = 0;
    // Has the content views made inside `contentArea` (once).
    virtual void CreateContentViews(QWidget& contentArea) = 0;
    // False when the shown view refused to be left.
    virtual bool SwitchContentView(ContentViewKind kind) = 0;
    virtual bool CanLeaveContentView() = 0;
    // The settings tab opens only while the controller runs.
    virtual bool IsControllerRunning() = 0;
    // Whether the authorisation prompt is up (the window is dimmed behind it).
    virtual bool IsPromptVisible() = 0;
    // The diagnostic key chord was completed.
    virtual void ShowDiagnostic() = 0;
    // The user closed the window (close button or a close request) and it hid.
    virtual void OnMainWindowClosed() {}
};

}  // namespace DarIdadod::View
