/*
 * The popup factory the controller calls per PopupSpec. Each kind is made with the controller part
 * it draws or reports to. MakePopup turns it into a top-level window with the spec's name, size
 * and topmost flag, then wraps it as a managed view.
 */
#include "shell/DesktopPopups.h"

#include "controller/DarIdadodController.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/info/MobilePromotionWnd.h"
#include "views/info/SWnd.h"
#include "views/info/TutorialWnd.h"
#include "views/prompts/MessageWnd.h"
#include "views/prompts/PowerOptionWnd.h"

namespace DarIdadod::Shell {

using namespace View;

namespace {

template <typename Window>
std::unique_ptr<IManagedView> MakePopup(ViewPtr<Window> window, const PopupSpec& spec)
{
    window->CreatePopup(QString::fromUtf8(spec.windowName.data(), static_cast<qsizetype>(spec.windowName.size())),
                        QSize(spec.width, spec.height), spec.topmost);
    // The ViewPtr itself moves into the wrapper, as the base window type.
    return std::make_unique<CManagedWidgetView>(ViewPtr<IDarIdadodWnd>(std::move(window)));
}

}  // namespace

CDesktopPopups::CDesktopPopups(Controller::CDarIdadodController& controller, CAuthCodeWnd::AnchorSource anchors)
    : controller_(controller), anchors_(std::move(anchors))
{
}

std::unique_ptr<IManagedView> CDesktopPopups::CreatePopup(const PopupSpec& spec)
{
    switch (spec.kind) {
    case PopupKind::AuthCode: {
        auto window = MakeView<CAuthCodeWnd>(controller_.AuthCodeWindow());
        // The anchor function is stored in the window and asked later, not now.
        window->SetAnchorSource(anchors_);
        return MakePopup(std::move(window), spec);
    }
    case PopupKind::PowerOption:
        return MakePopup(MakeView<CPowerOptionWnd>(controller_.PowerWindow()), spec);
    case PopupKind::Message:
        return MakePopup(MakeView<CMessageWnd>(&controller_), spec);
    case PopupKind::Tutorial:
        return MakePopup(MakeView<CTutorialWnd>(&controller_), spec);
    case PopupKind::MobilePromotion:
        return MakePopup(MakeView<CMobilePromotionWnd>(&controller_), spec);
    case PopupKind::Diagnostic:
        return MakePopup(MakeView<CSWnd>(&controller_), spec);
    }
    // A kind outside the switch gives null.
    return nullptr;
}

}  // namespace DarIdadod::Shell
