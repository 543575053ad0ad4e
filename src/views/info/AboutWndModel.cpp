/*
 * Runs the update-check states. OnShow either settles on Unsupported or starts a check, and the
 * first launcher status after that check fixes the state.
 */
#include "views/info/AboutWndModel.h"

namespace DarIdadod::View {

CAboutWndModel::CAboutWndModel(IAboutWndHandler& handler) : handler_(handler) {}

void CAboutWndModel::OnShow()
{
    // Cleared first so that a status for an earlier check is not taken as this one's answer, also
    // when updates are unsupported.
    pending_ = false;
    if (handler_.IsUpdateUnsupported()) {
        SetState(State::Unsupported);
        return;
    }
    pending_ = handler_.StartVersionCheck();
    SetState(pending_ ? State::Checking : State::CheckFailed);
}

void CAboutWndModel::OnLauncherStatus(std::int64_t status)
{
    if (!pending_)
        return;
    pending_ = false;
    switch (status) {
    case kStatusUpToDate:
        SetState(State::UpToDate);
        break;
    case kStatusUpdateAvailable:
    case kStatusUpdateOffered:
        SetState(State::UpdateAvailable);
        break;
    case kStatusUnsupported:
        // Recorded with the handler, so later appearances skip the check.
        handler_.MarkUpdateUnsupported();
        SetState(State::Unsupported);
        break;
    default:
        SetState(State::CheckFailed);
        break;
    }
}

bool CAboutWndModel::StartUpdate()
{
    return handler_.StartUpdate();
}

void CAboutWndModel::SetState(State state)
{
    state_ = state;
    // Told even when the state stays: a new appearance repaints as well.
    if (listener_)
        listener_();
}

}  // namespace DarIdadod::View
