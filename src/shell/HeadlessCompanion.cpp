#include "shell/HeadlessCompanion.h"

#include "shell/ConsoleAuthCodePresenter.h"
#include "shell/ConsoleCommands.h"
#include "shell/ConsoleOutput.h"
#include "shell/ConsolePowerPresenter.h"
#include "shell/PcIdentity.h"
#include "shell/SettingsStore.h"
#include "shell/SignalQuit.h"

#include <QCoreApplication>

namespace DarIdadod::Shell {

using namespace Controller;

CHeadlessCompanion::CHeadlessCompanion()
    : controller_(std::make_unique<CDarIdadodController>(GetPcIdentifier()))
{
}

CHeadlessCompanion::~CHeadlessCompanion()
{
    controller_->UnregisterObserver(this);
}

int CHeadlessCompanion::Run()
{
    authCodePresenter_ = std::make_unique<CConsoleAuthCodePresenter>(controller_->AuthCodeWindow());
    powerPresenter_ = std::make_unique<CConsolePowerPresenter>(controller_->PowerWindow());
    commands_ = std::make_unique<CConsoleCommands>([this](const std::string& command) { OnCommand(command); });
    controller_->RegisterObserver(this);
    CSignalQuit quitOnSignal;

    if (const int stage = controller_->Start(GetDatabasePath()); stage != 0) {
        PrintConsoleLine("DarIdadod2 could not start: stage " + std::to_string(stage) + ", error "
                         + std::to_string(controller_->StartSocketError()));
        return 1;
    }
    PrintConsoleLine("DarIdadod2 ready: TCP port " + std::to_string(controller_->TcpPort()) + ", discovery port "
                     + std::to_string(controller_->DiscoveryPort()));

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
    } else {
        PrintConsoleLine("Unknown command \"" + command + "\" (commands: cancel, execute, quit)");
    }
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
