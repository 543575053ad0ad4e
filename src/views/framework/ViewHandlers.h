#pragma once

// The interfaces through which views report to their handler (the
// controller). Views never own their handlers.

#include "views/info/DiagnosticRecord.h"

namespace DarIdadod::View {

class CAuthCodeWndModel;
class CMessageWnd;
class CMobilePromotionWnd;
class CSWnd;
class CTutorialWnd;

class IAuthCodeWndHandler {
public:
    virtual ~IAuthCodeWndHandler() = default;
    // The shown code has lived its 31 ticks; the reaction is a new code.
    virtual void OnAuthCodeExpired(CAuthCodeWndModel* window) = 0;
    // The user cancelled the authorisation.
    virtual void OnAuthCodeCancel(CAuthCodeWndModel* window) = 0;
};

// The message panel's three buttons. The message box that holds the panel
// ends with its result; the controller, which keeps a hidden panel of its
// own, hides that one.
class IMessageWndHandler {
public:
    virtual ~IMessageWndHandler() = default;
    // The close button in the title band.
    virtual void OnMessageClose(CMessageWnd* window) = 0;
    // The first button (OK or Yes).
    virtual void OnMessageAccept(CMessageWnd* window) = 0;
    // The second button (Cancel or No).
    virtual void OnMessageDecline(CMessageWnd* window) = 0;
};

// The tutorial's way out. The controller hides the tutorial, then tells the
// main window.
class ITutorialWndHandler {
public:
    virtual ~ITutorialWndHandler() = default;
    // The close button.
    virtual void OnTutorialClose(CTutorialWnd* window) = 0;
    // The start button on the last page.
    virtual void OnTutorialFinish(CTutorialWnd* window) = 0;
};

class IMobilePromotionWndHandler {
public:
    virtual ~IMobilePromotionWndHandler() = default;
    // The close button: the controller hides the window and the main window
    // takes its place.
    virtual void OnPromotionClose(CMobilePromotionWnd* window) = 0;
};

class ISWndHandler {
public:
    virtual ~ISWndHandler() = default;
    // Fills the diagnostic record; asked before every paint of the
    // diagnostic window and by its reload button.
    virtual void GetStatusInfo(DiagnosticRecord& record) = 0;
};

}  // namespace DarIdadod::View
