#pragma once

// What the companion is with or without a display: the language packs, the
// controller and its start and orderly stop, the console lines of sessions,
// relay and pairing, the commands read from standard input, signals, and
// messages for the user (ShowMessageBox). The prompts (authorisation code,
// power) are shown by whoever derives from it: console presenters without a
// display, windows with one.

#include "controller/DarIdadodController.h"
#include "platform/InstancePipe.h"
#include "platform/SleepWatch.h"
#include "platform/WakeSignal.h"
#include "shell/VersionCheck.h"
#include "shell/VersionCheckTimer.h"
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>


namespace DarIdadod::Shell {

class CConsoleCommands;

class CCompanion : public Controller::IControllerObserver,
                   public Controller::IRelayStatusListener,
                   public Controller::IPairingListener,
                   public View::IKivRemoeCtrlerEvent {
public:
    ~CCompanion() override;

    CCompanion(const CCompanion&) = delete;
    CCompanion& operator=(const CCompanion&) = delete;

    // Runs the start sequence (network wait, version check, the controller's
    // start) and the event loop until "quit", SIGINT or SIGTERM; the process
    // exit code. `instance` is the claimed instance socket: it is served
    // while the event loop runs (a later start's request reaches
    // OnShowRequest) and stopped before Run returns.
    int Run(Platform::InstancePipe& instance);

    // A version result as the check posts it (main thread): 0 records the
    // check and starts, 1 offers the update and ends, 2 offers it and starts
    // when declined, anything else starts. The controller starts once.
    void OnVersionResult(const VersionAnswer& answer);
    // The system suspends (the relay connection is dropped) or has resumed
    // (the network wait and the version check run again). Main thread.
    void OnSuspend();
    void OnResume();
    bool ControllerStarted() const { return started_; }

    void OnControllerNotification(int message) override;
    void OnRelayConnection(bool loggedIn) override;
    void OnCodeRefused(const std::string& phoneName, bool paused) override;
    void OnRelayWaiting(Controller::RelayWait reason, const std::string& where) override;
    // A warning for the user, as a message box (a console line headless).
    void ShowWarning(int textId, int captionId) override;

protected:
    CCompanion();

    Controller::CDarIdadodController& Controller() { return *controller_; }

    // After the start language is loaded, before the controller starts:
    // make what shows the authorisation and power prompts.
    virtual void ShowPrompts() = 0;
    // The controller could not start; the console line that says why is out.
    virtual void ReportStartFailure() {}
    // The controller started and the ready line is out.
    virtual void OnControllerStarted() {}
    // A later start asked for the main window (main thread).
    virtual void OnShowRequest() = 0;
    // The event loop is about to end ("quit", a signal, the tray's exit).
    virtual void BeforeQuit() {}
    // The controller has stopped, on the way out.
    virtual void AfterStop() {}

    Language::CLanguageResources& Languages() { return languages_; }
    // Ends the event loop in order (BeforeQuit first).
    void Quit();

private:
    // Waits (off the main thread) for a network when the version service
    // needs one, then runs the version check on the main thread.
    void StartNetworkWait();
    void RunVersionCheck();
    // Runs at most once; on failure the event loop ends with status 1.
    void StartController();
    // The periodic check: every 4 hours, when one is due, on a worker.
    void RestartVersionTimer();
    void OnVersionTimer();
    // Starts the launcher's "install" for the update; false when it could not.
    bool StartUpdate(const std::string& link);
    void StopBackgroundWork();
    void OnCommand(const std::string& command);
    // Finds the language packs and loads the start language; false, with a
    // line saying why, when there is none to load.
    bool LoadLanguage();
    void ReportUnsavedSettings();
    void RequestPairingKey();
    void WithdrawPairingKey();
    // Prints a relay line unless it repeats the last one: the client retries
    // every few seconds for the same reason.
    void PrintRelayLine(const std::string& line);

    Language::CStoredLanguageChoice languageChoice_;
    Language::CLanguageResources languages_;
    std::unique_ptr<Controller::CDarIdadodController> controller_;
    std::unique_ptr<CConsoleCommands> commands_;

    bool started_ = false;            // StartController ran (main thread)
    bool controllerRunning_ = false;  // and the controller started
    bool startFailed_ = false;        // it could not: the process ends with 1
    bool ending_ = false;             // the event loop has ended
    Platform::WakeSignal networkWaitStop_;
    std::thread networkWait_;
    std::atomic<bool> networkWaitRunning_{false};
    std::thread versionWorker_;
    std::thread usageReport_;
    std::unique_ptr<CVersionCheckTimer> versionTimer_;
    std::unique_ptr<Platform::SleepWatch> sleepWatch_;
    std::mutex relayLineLock_;  // guards lastRelayLine_ (the relay's threads report)
    std::string lastRelayLine_;
};

}  // namespace DarIdadod::Shell
