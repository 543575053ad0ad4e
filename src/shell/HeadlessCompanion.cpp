#include "shell/HeadlessCompanion.h"

#include "discovery/RelayClient.h"
#include "platform/ExitStatus.h"
#include "platform/Input.h"
#include "shell/ConsoleAuthCodePresenter.h"
#include "shell/ConsoleCommands.h"
#include "shell/ConsoleOutput.h"
#include "shell/ConsolePowerPresenter.h"
#include "shell/SignalQuit.h"
#include "storage/PcIdentity.h"
#include "storage/SettingsStore.h"

#include <QCoreApplication>

namespace DarIdadod::Shell {

using namespace Controller;

CHeadlessCompanion::CHeadlessCompanion()
    : controller_(std::make_unique<CDarIdadodController>(GetPcIdentifier()))
{
}

CHeadlessCompanion::~CHeadlessCompanion()
{
    controller_->SetRelayStatusListener(nullptr);
    controller_->UnregisterObserver(this);
}

int CHeadlessCompanion::Run()
{
    authCodePresenter_ = std::make_unique<CConsoleAuthCodePresenter>(controller_->AuthCodeWindow());
    powerPresenter_ = std::make_unique<CConsolePowerPresenter>(controller_->PowerWindow());
    commands_ = std::make_unique<CConsoleCommands>([this](const std::string& command) { OnCommand(command); });
    controller_->RegisterObserver(this);
    controller_->SetRelayStatusListener(this);
    CSignalQuit quitOnSignal;

    if (const int stage = controller_->Start(GetDatabasePath()); stage != 0) {
        PrintConsoleLine("DarIdadod2 could not start: stage " + std::to_string(stage) + ", error "
                         + std::to_string(controller_->StartSocketError()));
        return Platform::ExitCode(Platform::ExitStatus::Failed);
    }
    PrintConsoleLine("DarIdadod2 ready: TCP port " + std::to_string(controller_->TcpPort()) + ", discovery port "
                     + std::to_string(controller_->DiscoveryPort()));
    if (const std::string limitation = Platform::Input::DesktopLimitation(); !limitation.empty())
        PrintConsoleLine(limitation);

    const int result = QCoreApplication::exec();
    // In order: the discovery responder says "close", sessions end, every
    // thread is awaited.
    controller_->Stop();
    return result;
}

void CHeadlessCompanion::OnCommand(const std::string& command)
{
    if (command == "cancel") {
        // Each does nothing unless its prompt is visible.
        controller_->AuthCodeWindow().Cancel();
        controller_->PowerWindow().Cancel();
    } else if (command == "execute") {
        controller_->PowerWindow().ExecuteNow();
    } else if (command == "quit") {
        QCoreApplication::quit();
    } else if (command == "pairing-key") {
        RequestPairingKey();
    } else if (command == "pairing-key cancel") {
        WithdrawPairingKey();
    } else {
        PrintConsoleLine("Unknown command \"" + command
                         + "\" (commands: cancel, execute, pairing-key, pairing-key cancel, quit)");
    }
}

// A key lets a phone outside the local network find this PC at the relay.
void CHeadlessCompanion::RequestPairingKey()
{
    CRelayClient* relay = controller_->RelayClient();
    std::string key;
    int validity = 0;
    if (!relay || !relay->GetPincode(key, validity)) {
        PrintConsoleLine("Pairing key not available: the API server did not answer");
        return;
    }
    pairingKey_ = key;
    PrintConsoleLine("Pairing key: " + key + " (valid for " + std::to_string(validity) + " s)");
}

void CHeadlessCompanion::WithdrawPairingKey()
{
    CRelayClient* relay = controller_->RelayClient();
    if (pairingKey_.empty() || !relay) {
        PrintConsoleLine("No pairing key to withdraw");
        return;
    }
    // Forgotten either way: a key the server did not confirm expires soon.
    const bool withdrawn = relay->DelPincode(pairingKey_);
    PrintConsoleLine(withdrawn ? "Pairing key withdrawn" : "Pairing key withdrawal not confirmed by the API server");
    pairingKey_.clear();
}

void CHeadlessCompanion::OnRelayConnection(bool loggedIn)
{
    if (!loggedIn) {
        PrintConsoleLine("Relay: offline");
        return;
    }
    CRelayClient* relay = controller_->RelayClient();
    PrintConsoleLine("Relay: logged in at " + (relay ? relay->RelayAddress() + ":" + std::to_string(relay->RelayPort())
                                                     : std::string("the relay")));
}

void CHeadlessCompanion::OnControllerNotification(int message)
{
    if (message == kNotifySessionStarted) {
        const SessionInfo phone = controller_->CurrentSessionInfo();
        PrintConsoleLine("Phone connected: " + phone.name + (phone.platform.empty() ? "" : " (" + phone.platform + ")"));
    } else if (message == kNotifySessionEnded) {
        PrintConsoleLine("Phone disconnected");
    }
}

}  // namespace DarIdadod::Shell
