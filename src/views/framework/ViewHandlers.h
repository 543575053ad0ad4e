#pragma once

// The interfaces through which views report to their handler (the
// controller). Views never own their handlers.

namespace DarIdadod::View {

class CAuthCodeWndModel;
class CMessageWnd;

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

}  // namespace DarIdadod::View
