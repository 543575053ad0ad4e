#include "shell/DesktopCompanion.h"

#include "shell/DesktopPopups.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/framework/ViewLanguage.h"
#include "views/prompts/MessageBox.h"

#include <cstdlib>

namespace DarIdadod::Shell {

namespace {

constexpr int kStartFailedText = 172;
constexpr int kErrorTitle = 149;

}  // namespace

CDesktopCompanion::CDesktopCompanion() = default;

// The popups go with the controller, which the base class destroys.
CDesktopCompanion::~CDesktopCompanion() = default;

void CDesktopCompanion::ShowPrompts()
{
    Controller::CDarIdadodController& controller = Controller();
    popups_ = std::make_unique<CDesktopPopups>(controller, [&controller] {
        View::CAuthCodeWnd::Anchors anchors;
        if (auto* pairing = dynamic_cast<View::CManagedWidgetView*>(controller.ContentView(View::ContentViewKind::Pairing)))
            anchors.pairingView = pairing->Widget();
        return anchors;
    });
    controller.CreatePopups(*popups_);
}

void CDesktopCompanion::ReportStartFailure()
{
    Controller::CDarIdadodController& controller = Controller();
    const QString code = QStringLiteral(" [%1:%2]").arg(controller.StartStageCode()).arg(controller.StartSocketError());
    View::ShowMessageBox(nullptr,
                         View::CViewLanguage::Text(kStartFailedText) + code + QLatin1Char('\n')
                             + QString::fromStdString(controller.StartFailure()),
                         View::CViewLanguage::Text(kErrorTitle), 0);
}

void CDesktopCompanion::BeforeQuit()
{
    View::CloseOpenMessageBoxes();
}

}  // namespace DarIdadod::Shell
