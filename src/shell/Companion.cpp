/*
 * Runs the companion's life on the Qt main thread. Run loads the language, starts the usage
 * report, serves start requests and console commands, registers as the controller's observer and
 * listeners, and then waits for the network before the version check. The check's result either
 * quits the program or starts the controller once, and after that a timer repeats the check on a
 * worker thread. Background threads post their results to the main thread, ending_ makes late
 * posts do nothing, and StopBackgroundWork joins every thread before the controller stops. The
 * controller's relay, pairing and session events become console lines.
 */
#include "shell/Companion.h"

#include "discovery/RelayClient.h"
#include "language/SystemLanguage.h"
#include "platform/ExitStatus.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/MainThread.h"
#include "platform/Network.h"
#include "platform/NetworkWait.h"
#include "shell/Launcher.h"
#include "shell/UsageReport.h"
#include "shell/ConsoleCommands.h"
#include "shell/ConsoleOutput.h"
#include "shell/SignalQuit.h"
#include "storage/PcIdentity.h"
#include "storage/SettingsStore.h"
#include "views/framework/ViewLanguage.h"
#include "views/prompts/MessageBox.h"

#include <QCoreApplication>

#include <ctime>

namespace DarIdadod::Shell {

using namespace Controller;

namespace {

// The number of bytes ConsoleName keeps before it cuts the name.
constexpr std::size_t kConsoleNameBytes = 64;

// Texts of the version results' messages.
constexpr int kErrorTitle = 149;
constexpr int kLauncherFailedText = 180;
constexpr int kUpdateRequiredText = 196;
constexpr int kUpdateTitle = 199;
constexpr int kUpdateAvailableText = 203;
constexpr int kBoxOk = 0;
constexpr int kBoxYesNo = 4;
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;

// A phone's name as the phone sent it, fit for one console line: control
// characters shown as "?", cut at a character boundary after 64 bytes.
std::string ConsoleName(const std::string& name)
{
    // Example: a 70-byte ASCII name keeps 64 bytes plus "...". A multibyte character that starts
    // before byte 64 is kept whole, because continuation bytes are still copied past the limit. A
    // name of exactly 64 bytes is not marked as cut.
    if (name.empty())
        return "a phone without a name";
    std::string shown;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (i >= kConsoleNameBytes && !continuation)
            return shown + "...";
        shown += byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
    }
    return shown;
}

}  // namespace

// The controller is built with this PC's identifier.
CCompanion::CCompanion()
    : languages_(languageChoice_, Language::SystemLocaleName)
    , controller_(std::make_unique<CDarIdadodController>(GetPcIdentifier()))
{
    // Without a display nobody can answer a message box: it becomes a line.
    View::SetHeadlessMessageSink([](std::string_view line) { PrintConsoleLine(line); });
}

CCompanion::~CCompanion()
{
    // Background threads are joined before the listeners are removed, because their callbacks hold
    // this object.
    StopBackgroundWork();
    View::SetHeadlessMessageSink({});
    View::CViewLanguage::Set(nullptr);
    controller_->SetMainWindow(nullptr);
    controller_->SetPairingListener(nullptr);
    controller_->SetRelayStatusListener(nullptr);
    controller_->UnregisterObserver(this);
}

int CCompanion::Run(Platform::InstancePipe& instance)
{
    // Fails before anything is registered, so the destructor has nothing to undo apart from its
    // own clearing.
    if (!LoadLanguage())
        return Platform::ExitCode(Platform::ExitStatus::Failed);
    View::CViewLanguage::Set(&languages_);
    usageReport_ = SendUsageReport(languages_.CurrentSettingName());
    ShowPrompts();
    // From here a request can be shown; starts made before wait in the
    // socket's queue until now.
    instance.Serve([this] {
        // Each request is carried to the main thread and dropped once the loop has ended.
        Platform::MainThread::Post([this] {
            if (!ending_)
                OnShowRequest();
        });
    });
    commands_ = std::make_unique<CConsoleCommands>([this](const std::string& command) { OnCommand(command); });
    controller_->RegisterObserver(this);
    controller_->SetRelayStatusListener(this);
    controller_->SetPairingListener(this);
    controller_->SetMainWindow(this);
    // Lives on the stack, so signals quit only while the event loop below runs.
    CSignalQuit quitOnSignal([this] { Quit(); });

    // Suspend drops the relay connection; resume checks again.
    sleepWatch_ = std::make_unique<Platform::SleepWatch>([this](bool suspending) {
        if (suspending)
            OnSuspend();
        else
            OnResume();
    });
    // Called before exec: the check it leads to is posted and runs once the loop runs.
    StartNetworkWait();
    const int result = QCoreApplication::exec();
    // A check posted before the end must not start anything while stopping.
    ending_ = true;
    // No request is handed on after this.
    instance.Stop();
    sleepWatch_.reset();
    StopBackgroundWork();
    // A failed start never set controllerRunning_, so the controller is not stopped.
    if (startFailed_)
        return Platform::ExitCode(Platform::ExitStatus::Failed);
    if (!controllerRunning_)
        return result;
    // In order: the discovery responder says "close", sessions end, every
    // thread is awaited.
    controller_->Stop();
    controllerRunning_ = false;
    AfterStop();
    return result;
}

void CCompanion::StartNetworkWait()
{
    // A finished wait thread must be joined before a new one is assigned, because assigning to a
    // joinable std::thread ends the program.
    if (networkWait_.joinable()) {
        if (!networkWaitStop_.IsRaised() && networkWaitRunning_)
            return;  // a wait runs already: it checks when the network comes
        networkWait_.join();
    }
    if (!VersionServiceNeedsNetwork()) {
        // Posted instead of called, so the check runs from the event loop on the main thread.
        Platform::MainThread::Post([this] { RunVersionCheck(); });
        return;
    }
    if (!Platform::Network::IsConnected())
        PrintConsoleLine("Waiting for a network connection");
    // Cleared before the thread starts, or a stop from an earlier wait would end the new one at
    // once.
    networkWaitStop_.Lower();
    networkWaitRunning_ = true;
    networkWait_ = std::thread([this] {
        if (Platform::Network::WaitUntilConnected(networkWaitStop_))
            Platform::MainThread::Post([this] { RunVersionCheck(); });
        // Cleared after the post, so a new request arriving while the status is on its way does
        // not start a second wait.
        networkWaitRunning_ = false;
    });
}

void CCompanion::RunVersionCheck()
{
    if (ending_)
        return;
    // The check blocks the main thread here; the timer's checks run on a worker instead.
    OnVersionResult(CheckVersion(languages_.CurrentLanguageCode()));
}

void CCompanion::OnVersionResult(const VersionAnswer& answer)
{
    if (ending_)
        return;
    switch (answer.result) {
    case kVersionUpToDate:
        PrintConsoleLine("Version check: up to date");
        // Records the time of this successful check.
        WriteVersionCheckDate(static_cast<std::int64_t>(std::time(nullptr)));
        StartController();
        break;
    case kVersionUpdateRequired:
        PrintConsoleLine("Version check: update required (" + answer.link + ")");
        if (View::ShowMessageBox(nullptr, View::CViewLanguage::Text(kUpdateRequiredText),
                                 View::CViewLanguage::Text(kUpdateTitle), kBoxOk)
                == kAnswerOk
            && !StartUpdate(answer.link)) {
            View::ShowMessageBox(nullptr, View::CViewLanguage::Text(kLauncherFailedText),
                                 View::CViewLanguage::Text(kErrorTitle), kBoxOk);
        }
        // This version may not run, whatever the answer.
        Quit();
        return;
    case kVersionUpdateAvailable:
        PrintConsoleLine("Version check: update available (" + answer.link + ")");
        if (View::ShowMessageBox(nullptr, View::CViewLanguage::Text(kUpdateAvailableText),
                                 View::CViewLanguage::Text(kUpdateTitle), kBoxYesNo)
            == kAnswerYes) {
            // Yes starts the update and quits; any other answer falls through to a normal start.
            if (!StartUpdate(answer.link))
                View::ShowMessageBox(nullptr, View::CViewLanguage::Text(kLauncherFailedText),
                                     View::CViewLanguage::Text(kErrorTitle), kBoxOk);
            Quit();
            return;
        }
        StartController();
        break;
    default:
        // A failed check or any other result still starts the controller; the line is printed only
        // when a version service is configured.
        if (IsVersionServiceConfigured())
            PrintConsoleLine("Version check: no answer from the version service");
        StartController();
        break;
    }
    // Paths that quit have already returned, and a failed start leaves controllerRunning_ false,
    // so no timer starts.
    if (controllerRunning_)
        RestartVersionTimer();
}

bool CCompanion::StartUpdate(const std::string& link)
{
    return RunLauncherCommand("install", UpdateLink(link, languages_.CurrentLanguageCode()),
                              languages_.CurrentSettingName(), LauncherIniPath(languages_.CurrentLanguageCode()));
}

void CCompanion::StartController()
{
    // started_ stays true after a failure too, so a later check never retries the start.
    if (started_)
        return;
    started_ = true;
    // A non-zero stage is a failure. The exit code ends exec, and startFailed_ makes Run return
    // Failed.
    if (const int stage = controller_->Start(GetDatabasePath()); stage != 0) {
        PrintConsoleLine("DarIdadod2 could not start: " + controller_->StartFailure());
        ReportStartFailure();
        startFailed_ = true;
        QCoreApplication::exit(Platform::ExitCode(Platform::ExitStatus::Failed));
        return;
    }
    controllerRunning_ = true;
    PrintConsoleLine("DarIdadod2 ready: TCP port " + std::to_string(controller_->TcpPort()) + ", discovery port "
                     + std::to_string(controller_->DiscoveryPort()));
    if (const std::string limitation = Platform::Input::DesktopLimitation(); !limitation.empty())
        PrintConsoleLine(limitation);
    ReportUnsavedSettings();
    OnControllerStarted();
}

void CCompanion::RestartVersionTimer()
{
    // Created on first use; later calls only restart it.
    if (!versionTimer_)
        versionTimer_ = std::make_unique<CVersionCheckTimer>([this] { OnVersionTimer(); });
    versionTimer_->Restart();
}

// The timer found a check due: it runs on a worker, its result comes back
// to the main thread.
void CCompanion::OnVersionTimer()
{
    // Joins the previous worker before reassigning it. This can block the main thread while a
    // previous check still runs.
    if (versionWorker_.joinable())
        versionWorker_.join();
    // The code is read here, so the worker thread never touches languages_.
    const std::string code = languages_.CurrentLanguageCode();
    versionWorker_ = std::thread([this, code] {
        const VersionAnswer answer = CheckVersion(code);
        Platform::MainThread::Post([this, answer] { OnVersionResult(answer); });
    });
}

void CCompanion::OnSuspend()
{
    if (!controllerRunning_)
        return;
    // A relay client exists only when the controller provides one.
    if (CRelayClient* relay = controller_->RelayClient())
        relay->DropConnection();
}

void CCompanion::OnResume()
{
    StartNetworkWait();
}

void CCompanion::StopBackgroundWork()
{
    // The timer stops first, so no new worker starts during the joins. Raising the signal ends the
    // network wait, and the join then returns.
    if (versionTimer_)
        versionTimer_->Stop();
    networkWaitStop_.Raise();
    if (networkWait_.joinable())
        networkWait_.join();
    if (versionWorker_.joinable())
        versionWorker_.join();
    if (usageReport_.joinable())
        usageReport_.join();
}

void CCompanion::OnCommand(const std::string& command)
{
    if (command == "cancel") {
        // Both states are read before either is cancelled, so a single "cancel" handles both
        // prompts.
        const bool authOpen = controller_->AuthCodeWindow().IsVisible();
        const bool powerOpen = controller_->PowerWindow().IsVisible();
        if (!authOpen && !powerOpen) {
            PrintConsoleLine("Nothing to cancel: no authorisation or power prompt is open");
            return;
        }
        // Each does nothing unless its prompt is visible.
        controller_->AuthCodeWindow().Cancel();
        controller_->PowerWindow().Cancel();
    } else if (command == "execute") {
        if (!controller_->PowerWindow().IsVisible()) {
            PrintConsoleLine("Nothing to execute: no power prompt is open");
            return;
        }
        controller_->PowerWindow().ExecuteNow();
    } else if (command == "quit") {
        Quit();
    } else if (command == "check-version") {
        // As after a resume: the network wait, then the check.
        StartNetworkWait();
    } else if (command == "pairing-key") {
        RequestPairingKey();
    } else if (command == "pairing-key cancel") {
        WithdrawPairingKey();
    } else {
        PrintConsoleLine("Unknown command \"" + command
                         + "\" (commands: cancel, execute, check-version, pairing-key, pairing-key cancel, quit)");
    }
}

void CCompanion::Quit()
{
    // BeforeQuit runs before the loop is told to end.
    BeforeQuit();
    // Not quit(): it first asks every visible window to close, and a window
    // that refuses (the authorisation prompt, the tutorial, the promotion)
    // would cancel the exit.
    QCoreApplication::exit(0);
}

void CCompanion::ShowWarning(int textId, int captionId)
{
    View::ShowMessageBox(nullptr, View::CViewLanguage::Text(textId), View::CViewLanguage::Text(captionId), 0);
}

bool CCompanion::LoadLanguage()
{
    const std::string folder = Language::CLanguageResources::DefaultPackFolder();
    // No language pack found is fatal, and so is a pack that cannot be read.
    if (languages_.EnumerateLanguages(folder) == 0) {
        PrintConsoleLine("DarIdadod2 could not start: no language pack in " + folder);
        return false;
    }
    if (!languages_.LoadStartLanguage()) {
        PrintConsoleLine("DarIdadod2 could not start: Resource Dll Load Fail.. (no language pack of " + folder
                         + " could be read)");
        return false;
    }
    return true;
}

// Said once: the companion runs on, with settings that last until it ends.
void CCompanion::ReportUnsavedSettings()
{
    const std::string folder = GetDataFolderPath();
    const std::string database = GetDatabasePath();
    // Only one line is printed: a problem with the folder is reported in place of one with the
    // database file.
    if (const std::string problem = Platform::FolderWriteProblem(folder); !problem.empty())
        PrintConsoleLine("Settings will not be saved: " + folder + ": " + problem);
    else if (const std::string fileProblem = Platform::FileWriteProblem(database); !fileProblem.empty())
        PrintConsoleLine("Settings will not be saved: " + database + ": " + fileProblem);
}

// A key lets a phone outside the local network find this PC at the relay.
void CCompanion::RequestPairingKey()
{
    std::string key;
    int validity = 0;
    if (!controller_->PairingKeys().RequestKey(key, validity)) {
        PrintConsoleLine("Pairing key not available: the API server did not answer");
        return;
    }
    PrintConsoleLine("Pairing key: " + key + " (valid for " + std::to_string(validity) + " s)");
}

void CCompanion::WithdrawPairingKey()
{
    Controller::CPairingKeys& keys = controller_->PairingKeys();
    // Without a current key, or without a relay client, there is nothing to withdraw.
    if (keys.CurrentKey().empty() || !controller_->RelayClient()) {
        PrintConsoleLine("No pairing key to withdraw");
        return;
    }
    const bool withdrawn = keys.WithdrawKey();
    PrintConsoleLine(withdrawn ? "Pairing key withdrawn" : "Pairing key withdrawal not confirmed by the API server");
}

void CCompanion::OnRelayConnection(bool loggedIn)
{
    if (!loggedIn) {
        PrintRelayLine("Relay: offline");
        return;
    }
    CRelayClient* relay = controller_->RelayClient();
    // Falls back to "the relay" when no relay client exists.
    PrintRelayLine("Relay: logged in at " + (relay ? relay->RelayAddress() + ":" + std::to_string(relay->RelayPort())
                                                   : std::string("the relay")));
}

void CCompanion::OnRelayWaiting(RelayWait reason, const std::string& where)
{
    switch (reason) {
    case RelayWait::NotConfigured:
        PrintRelayLine("Relay: not configured (no ApiServer)");
        break;
    case RelayWait::NoNetwork:
        PrintRelayLine("Relay: waiting for a network connection");
        break;
    case RelayWait::NoRelayServer:
        PrintRelayLine("Relay: no relay server from " + where + " (trying again)");
        break;
    case RelayWait::CannotConnect:
        PrintRelayLine("Relay: cannot connect to " + where + " (trying again)");
        break;
    case RelayWait::LoginRefused:
        PrintRelayLine("Relay: " + where + " refused the login (trying again)");
        break;
    }
}

void CCompanion::PrintRelayLine(const std::string& line)
{
    // Locked, so calls made at the same time compare and update the last line one after the other.
    // The same line is printed once in a row: repeated "cannot connect" retries show once until
    // the status changes.
    std::lock_guard lock(relayLineLock_);
    if (line == lastRelayLine_)
        return;
    lastRelayLine_ = line;
    PrintConsoleLine(line);
}

void CCompanion::OnCodeRefused(const std::string& phoneName, bool paused)
{
    // The phone's name passes through ConsoleName, which replaces control characters and cuts long
    // names.
    PrintConsoleLine(paused ? "Authorisation: code from " + ConsoleName(phoneName) + " not checked, pairing is paused"
                            : "Authorisation: wrong code from " + ConsoleName(phoneName));
}

void CCompanion::OnControllerNotification(int message)
{
    // Any other notification prints nothing.
    if (message == kNotifySessionStarted) {
        const SessionInfo phone = controller_->CurrentSessionInfo();
        PrintConsoleLine("Phone connected: " + phone.name + (phone.platform.empty() ? "" : " (" + phone.platform + ")"));
    } else if (message == kNotifySessionEnded) {
        PrintConsoleLine("Phone disconnected");
    }
}

}  // namespace DarIdadod::Shell
