#pragma once

// The interfaces through which views report to their handler (the
// controller). Views never own their handlers.

namespace DarIdadod::View {

class CAuthCodeWndModel;

class IAuthCodeWndHandler {
public:
    virtual ~IAuthCodeWndHandler() = default;
    // The shown code has lived its 31 ticks; the reaction is a new code.
    virtual void OnAuthCodeExpired(CAuthCodeWndModel* window) = 0;
    // The user cancelled the authorisation.
    virtual void OnAuthCodeCancel(CAuthCodeWndModel* window) = 0;
};

}  // namespace DarIdadod::View
