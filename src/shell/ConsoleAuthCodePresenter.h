#pragma once

// Shows the authorisation code window on the console when there is no
// display: one line when a code appears or changes, one when it closes, one
// when wrong codes pause pairing and one when it resumes, and the window's
// one-second timer on the main thread.

#include "platform/MainThread.h"

#include <memory>

namespace DarIdadod::View {
class CAuthCodeWndModel;
}

namespace DarIdadod::Shell {

class CConsoleAuthCodePresenter {
public:
    // Create on the main thread; the model must outlive the presenter.
    explicit CConsoleAuthCodePresenter(View::CAuthCodeWndModel& model);
    ~CConsoleAuthCodePresenter();

    CConsoleAuthCodePresenter(const CConsoleAuthCodePresenter&) = delete;
    CConsoleAuthCodePresenter& operator=(const CConsoleAuthCodePresenter&) = delete;

private:
    void FollowTimer();

    View::CAuthCodeWndModel& model_;
    Platform::MainThreadTimer countdown_;
    // Cleared on destruction, so that timer work still queued does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::Shell
