#pragma once

// What the about view shows about updates. Each appearance either finds
// updates unsupported on this system or asks the launcher to check; the
// launcher's status then decides the state. Main thread only.

#include "views/info/AboutWndHandler.h"

#include <cstdint>
#include <functional>

namespace DarIdadod::View {

class CAboutWndModel {
public:
    enum class State {
        Checking = 1,         // the launcher took the request
        CheckFailed = 2,      // no launcher, or it could not tell
        UpdateAvailable = 3,  // the update button shows
        Unsupported = 4,      // this system takes no updates
        UpToDate = 5,         // the launcher found nothing newer
    };

    // The launcher's statuses (the window message's wParam).
    static constexpr std::int64_t kStatusUpToDate = 1;
    static constexpr std::int64_t kStatusUpdateAvailable = 2;
    static constexpr std::int64_t kStatusUpdateOffered = 3;
    static constexpr std::int64_t kStatusUnsupported = 7;

    // `handler` must outlive the model.
    explicit CAboutWndModel(IAboutWndHandler& handler);

    State CurrentState() const { return state_; }
    bool ShowsUpdateButton() const { return state_ == State::UpdateAvailable; }
    // Whether a status from the launcher is awaited.
    bool IsCheckPending() const { return pending_; }

    // Told of every state change.
    void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // The view appears: unsupported, or a new check (checking / failed).
    void OnShow();
    // A status from the launcher. Only the first one after a check this
    // view asked for counts: the launcher posts it and the companion's wait
    // for the launcher reports it again, and a status nobody asked for (any
    // program of this user can post to the companion's window) must not
    // turn update checks off for good. Any value is safe: one that is not a
    // known status means the check failed.
    void OnLauncherStatus(std::int64_t status);
    // The update button: false when the launcher could not be started.
    bool StartUpdate();

private:
    void SetState(State state);

    IAboutWndHandler& handler_;
    std::function<void()> listener_;
    State state_ = State::Checking;
    bool pending_ = false;
};

}  // namespace DarIdadod::View
