#pragma once

// What a view may ask of the controller about the phone session, and where
// it registers to hear of changes (the status bar, the pairing view). The
// controller implements it; views never own it.

#include "views/framework/ControllerObserver.h"

#include <string>

namespace DarIdadod::View {

class ISessionStatusSource {
public:
    virtual ~ISessionStatusSource() = default;
    // A view registers when it is created and unregisters when it goes; one
    // observer is registered at most once.
    virtual void RegisterObserver(IControllerObserver* observer) = 0;
    virtual void UnregisterObserver(IControllerObserver* observer) = 0;
    virtual bool IsSessionConnected() const = 0;
    // The name the phone of the current session gave; empty when there is
    // no session or it gave none.
    virtual std::string SessionDeviceName() const = 0;
};

}  // namespace DarIdadod::View
