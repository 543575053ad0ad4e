/*
 * Turns changes of the authorisation code window's model into console lines and keeps the model's
 * one-second timer in step with it. The constructor registers a listener on the model. Each change
 * is printed by PrintChange, and each change other than a countdown tick posts FollowTimer to the
 * main thread, which starts or stops the timer to match the model's TimerRunning. The timer calls
 * the model's Tick, which reports back through the same listener. The destructor clears the
 * listener and then the alive flag.
 */
#include "shell/ConsoleAuthCodePresenter.h"

#include "shell/ConsoleOutput.h"
#include "views/prompts/AuthCodeWndModel.h"

#include <string>

namespace DarIdadod::Shell {

using View::CAuthCodeWndModel;

namespace {

void PrintCode(const CAuthCodeWndModel& model)
{
    // In fixed-code mode the code itself never appears on the console, only stars.
    if (model.IsFixedCodeMode())
        PrintConsoleLine("Authorisation code: **** (fixed code)");
    else
        PrintConsoleLine("Authorisation code: " + model.DisplayedCode() + " (valid for "
                         + std::to_string(CAuthCodeWndModel::kLifetimeSeconds) + " s)");
}

void PrintPause(const CAuthCodeWndModel& model)
{
    PrintConsoleLine("Pairing paused for " + std::to_string(model.PauseSecondsLeft()) + " s after wrong codes");
}

void PrintChange(CAuthCodeWndModel::Change change, const CAuthCodeWndModel& model)
{
    switch (change) {
    case CAuthCodeWndModel::Change::Shown:
        PrintCode(model);
        // The user learns why the phone's codes are refused.
        if (model.IsPaused())
            PrintPause(model);
        break;
    case CAuthCodeWndModel::Change::CodeChanged:
        PrintCode(model);
        break;
    case CAuthCodeWndModel::Change::Hidden:
        PrintConsoleLine("Authorisation window closed");
        break;
    case CAuthCodeWndModel::Change::Paused:
        PrintPause(model);
        break;
    case CAuthCodeWndModel::Change::Resumed:
        PrintConsoleLine("Pairing resumed");
        break;
    // Ticks print nothing, so the console gets one line per event rather than one per second.
    case CAuthCodeWndModel::Change::Countdown:
        break;
    }
}

}  // namespace

CConsoleAuthCodePresenter::CConsoleAuthCodePresenter(CAuthCodeWndModel& model)
    : model_(model), countdown_([this] { model_.Tick(); })
{
    // The listener may run on whichever thread changed the model; the weak pointer lets posted
    // work find out whether the presenter still exists.
    model_.SetListener([this, alive = std::weak_ptr<bool>(alive_)](CAuthCodeWndModel::Change change,
                                                                  const CAuthCodeWndModel& shown) {
        PrintChange(change, shown);
        if (change == CAuthCodeWndModel::Change::Countdown)
            return;
        // A new code restarts the one-second rhythm, and a pause needs the
        // timer to notice its end; the timer lives on the main thread
        // whichever thread showed the window.
        Platform::MainThread::PostWhileAlive(alive, [this] { FollowTimer(); });
    });
}

CConsoleAuthCodePresenter::~CConsoleAuthCodePresenter()
{
    // The listener is removed first so no further change is reported; resetting alive_ then makes
    // FollowTimer calls still queued do nothing.
    model_.SetListener({});
    alive_.reset();
}

void CConsoleAuthCodePresenter::FollowTimer()
{
    // Runs after every change except a tick, so a new code or the start of a pause calls Start
    // again and a hidden window or a resume stops the timer.
    if (model_.TimerRunning())
        countdown_.Start(1000);
    else
        countdown_.Stop();
}

}  // namespace DarIdadod::Shell
