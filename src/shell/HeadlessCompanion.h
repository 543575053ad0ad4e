#pragma once

// The companion without a display: the same controller and network
// behaviour, with the windows replaced by lines on standard output and
// commands on standard input.

#include "controller/DarIdadodController.h"
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"

#include <memory>
#include <mutex>
#include <string>

namespace DarIdadod::Shell {

class CConsoleAuthCodePresenter;
class CConsoleCommands;
class CConsolePowerPresenter;

class CHeadlessCompanion final : public Controller::IControllerObserver,
                                 public Controller::IRelayStatusListener,
                                 public Controller::IPairingListener {
public:
    CHeadlessCompanion();
    ~CHeadlessCompanion() override;

    // Starts the controller and runs the event loop until "quit", SIGINT or
    // SIGTERM; the process exit code.
    int Run();

    void OnControllerNotification(int message) override;
    void OnRelayConnection(bool loggedIn) override;
    void OnCodeRefused(const std::string& phoneName, bool paused) override;
    void OnRelayWaiting(Controller::RelayWait reason, const std::string& where) override;

private:
    void OnCommand(const std::string& command);
    // Finds the language packs and loads the start language; false, with a
    // line saying why, when there is none to load.
    bool LoadLanguage();
    void ReportUnsavedSettings();
    void RequestPairingKey();
    void WithdrawPairingKey();

    Language::CStoredLanguageChoice languageChoice_;
    Language::CLanguageResources languages_;
    std::unique_ptr<Controller::CDarIdadodController> controller_;
    std::unique_ptr<CConsoleAuthCodePresenter> authCodePresenter_;
    std::unique_ptr<CConsolePowerPresenter> powerPresenter_;
    std::unique_ptr<CConsoleCommands> commands_;
    // Prints a relay line unless it repeats the last one: the client retries
    // every few seconds for the same reason.
    void PrintRelayLine(const std::string& line);

    std::string pairingKey_;  // the key handed out last, until withdrawn (main thread)
    std::mutex relayLineLock_;  // guards lastRelayLine_ (the relay's threads report)
    std::string lastRelayLine_;
};

}  // namespace DarIdadod::Shell
