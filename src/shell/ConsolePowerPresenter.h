#pragma once

// Shows the power prompt on the console when there is no display: one line
// when it appears or switches action, one per second of its countdown, one
// when it executes or is cancelled; and the prompt's one-second timer on the
// main thread.

#include "platform/MainThread.h"

#include <memory>

namespace DarIdadod::View {
class CPowerOptionWndModel;
}

namespace DarIdadod::Shell {

class CConsolePowerPresenter {
public:
    // Create on the main thread; the model must outlive the presenter.
    explicit CConsolePowerPresenter(View::CPowerOptionWndModel& model);
    ~CConsolePowerPresenter();

    CConsolePowerPresenter(const CConsolePowerPresenter&) = delete;
    CConsolePowerPresenter& operator=(const CConsolePowerPresenter&) = delete;

private:
    void FollowTimer(bool restart);

    View::CPowerOptionWndModel& model_;
    Platform::MainThreadTimer countdown_;
    // Cleared on destruction, so that timer work still queued does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::Shell
