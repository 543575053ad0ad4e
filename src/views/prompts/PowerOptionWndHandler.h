#pragma once

// How the power prompt reports to its handler (the controller's power
// feature). The action is always the prompt's current type.

namespace DarIdadod::View {

class CPowerOptionWndModel;

class IPowerOptionWndHandler {
public:
    virtual ~IPowerOptionWndHandler() = default;
    // One second passed; `secondsLeft` is 29 down to 1.
    virtual void OnPowerCountdown(CPowerOptionWndModel* window, int secondsLeft) = 0;
    // The count reached 0: the action runs.
    virtual void OnPowerTimeout(CPowerOptionWndModel* window) = 0;
    // The cancel button, the caption's close button or any close request.
    virtual void OnPowerCancel(CPowerOptionWndModel* window) = 0;
    // The execute button: the action runs now.
    virtual void OnPowerExecuteNow(CPowerOptionWndModel* window) = 0;
};

}  // namespace DarIdadod::View
