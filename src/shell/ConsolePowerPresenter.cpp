/*
 * Prints the power prompt's model changes as console lines and drives the model's one-second
 * countdown timer on the main thread. The model reports each change with a snapshot through the
 * listener set in the constructor. PrintChange words the snapshot. Unless the change is a tick
 * with the timer still running, FollowTimer then runs on the main thread to start, keep or stop
 * the timer. The timer calls Tick, which comes back as a Countdown change.
 */
#include "shell/ConsolePowerPresenter.h"

#include "shell/ConsoleOutput.h"
#include "views/prompts/PowerOptionWndModel.h"

#include <string>

namespace DarIdadod::Shell {

using View::CPowerOptionWndModel;
using Change = CPowerOptionWndModel::Change;

namespace {

std::string ActionWords(int type)
{
    switch (type) {
    case CPowerOptionWndModel::kPowerOff:
        return "Power off";
    case CPowerOptionWndModel::kReboot:
        return "Reboot";
    case CPowerOptionWndModel::kSleep:
        return "Sleep";
    // An unknown type still gets its line, with question marks in place of the action.
    default:
        return "???";
    }
}

void PrintChange(Change change, const CPowerOptionWndModel::Snapshot& shown)
{
    const std::string action = ActionWords(shown.type);
    const std::string count = std::to_string(shown.remaining);
    switch (change) {
    case Change::Shown:
    case Change::TypeChanged:
        PrintConsoleLine(action + " in " + count + " s (type cancel or execute)");
        break;
    case Change::Countdown:
        // At 0 the action runs, and that has a line of its own.
        if (shown.remaining > 0)
            PrintConsoleLine(action + " in " + count + " s");
        break;
    case Change::Executed:
        PrintConsoleLine(action + " now");
        break;
    case Change::Cancelled:
        PrintConsoleLine(action + " cancelled");
        break;
    }
}

}  // namespace

CConsolePowerPresenter::CConsolePowerPresenter(CPowerOptionWndModel& model)
    : model_(model), countdown_([this] { model_.Tick(); })
{
    model_.SetListener([this, alive = std::weak_ptr<bool>(alive_)](Change change,
                                                                  const CPowerOptionWndModel::Snapshot& shown) {
        PrintChange(change, shown);
        // Ordinary ticks leave the timer as it is; a tick whose snapshot shows the timer stopped
        // falls through, so the timer is stopped too.
        if (change == Change::Countdown && shown.timerRunning)
            return;
        // A freshly shown prompt counts from a full second; a switch of
        // action keeps the rhythm.
        const bool restart = change == Change::Shown;
        Platform::MainThread::RunWhileAlive(alive, [this, restart] { FollowTimer(restart); });
    });
}

CConsolePowerPresenter::~CConsolePowerPresenter()
{
    // The listener is removed first, then alive_ is reset so that FollowTimer work still queued is
    // skipped.
    model_.SetListener({});
    alive_.reset();
}

void CConsolePowerPresenter::FollowTimer(bool restart)
{
    // The timer is started only for a fresh prompt or when it is not yet active; a switch of
    // action with the timer running keeps its current second.
    if (!model_.TimerRunning())
        countdown_.Stop();
    else if (restart || !countdown_.IsActive())
        countdown_.Start(1000);
}

}  // namespace DarIdadod::Shell
