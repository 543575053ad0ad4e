/*
 * Builds the companion's desktop side and relays to it. ShowPrompts makes the invisible owner
 * (tray, main window, hand-over window) and the popup factory and gives the factory to the
 * controller. The base class's start, show and quit steps pass on to the owner. The controller's
 * event calls check that the owner exists, since it is null before ShowPrompts and after the
 * destructor resets it. The start, show and quit relays expect ShowPrompts to have run.
 */
#include "shell/DesktopCompanion.h"

#include "language/UiText.h"
#include "shell/DarIdadodWDlg.h"
#include "shell/DesktopPopups.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/framework/ViewLanguage.h"
#include "views/main/MainDlg.h"
#include "views/prompts/MessageBox.h"

namespace DarIdadod::Shell {

namespace {

constexpr Language::UiText kStartFailedText = Language::UiText::ControllerStartFailed;
constexpr Language::UiText kErrorTitle = Language::UiText::ErrorTitle;

}  // namespace

CDesktopCompanion::CDesktopCompanion(bool startHidden) : startHidden_(startHidden) {}

// The owner and the popups go before the controller, which the base class
// destroys.
CDesktopCompanion::~CDesktopCompanion()
{
    owner_.reset();
}

void CDesktopCompanion::ShowPrompts()
{
    Controller::CDarIdadodController& controller = Controller();
    // Quit is the base's orderly end: the owner's exit item and its close request lead here.
    owner_ = std::make_unique<CDarIdadodWDlg>(controller, Languages(), startHidden_, [this] { Quit(); });
    // The anchor source runs each time the authorisation window places itself, so it reads the
    // main window and the pairing view as they are then. pairingView stays unset when the pairing
    // view is not made or is not a CManagedWidgetView.
    popups_ = std::make_unique<CDesktopPopups>(controller, [this, &controller] {
        View::CAuthCodeWnd::Anchors anchors;
        anchors.mainWindow = GetMainWnd();
        if (auto* pairing = dynamic_cast<View::CManagedWidgetView*>(controller.ContentView(View::ContentViewKind::Pairing)))
            anchors.pairingView = pairing->Widget();
        return anchors;
    });
    controller.CreatePopups(*popups_);
}

void CDesktopCompanion::ReportStartFailure()
{
    Controller::CDarIdadodController& controller = Controller();
    // Stage and socket error as a bracketed suffix: stage 3 and error 111 give " [3:111]".
    const QString code = QStringLiteral(" [%1:%2]").arg(controller.StartStageCode()).arg(controller.StartSocketError());
    // No parent window, so the box can appear even when the main window was never made.
    View::ShowMessageBox(nullptr,
                         View::CViewLanguage::Text(kStartFailedText) + code + QLatin1Char('\n')
                             + QString::fromStdString(controller.StartFailure()),
                         View::CViewLanguage::Text(kErrorTitle), 0);
}

void CDesktopCompanion::OnShowRequest()
{
    owner_->ShowMainWindow();
}

void CDesktopCompanion::OnControllerStarted()
{
    owner_->OnControllerStarted();
}

void CDesktopCompanion::BeforeQuit()
{
    owner_->BeforeControllerStop();
}

void CDesktopCompanion::AfterStop()
{
    owner_->AfterControllerStop();
}

QWidget* CDesktopCompanion::GetMainWnd()
{
    return owner_ ? owner_->MainWindow() : nullptr;
}

void CDesktopCompanion::OnPromptShown()
{
    if (owner_)
        owner_->OnPromptShown();
}

void CDesktopCompanion::OnPromptHidden()
{
    if (owner_)
        owner_->OnPromptHidden();
}

void CDesktopCompanion::SetTrayDetail(const std::string& pcName)
{
    if (owner_)
        owner_->SetTrayDetail(pcName);
}

void CDesktopCompanion::OnPromotionClosed()
{
    if (owner_)
        owner_->OnPromotionClosed();
}

void CDesktopCompanion::RunCommandByName(const std::string& languageCode)
{
    if (owner_)
        owner_->RunCommandByName(languageCode);
}

}  // namespace DarIdadod::Shell
