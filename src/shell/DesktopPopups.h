#pragma once

// The popups the controller owns, made as windows for a desktop: the
// authorisation code window and the power prompt draw the controller's
// models; the controller's own message panel, the tutorial, the mobile
// promotion window and the diagnostic window report to it.

#include "views/framework/PopupSpecs.h"
#include "views/prompts/AuthCodeWnd.h"

namespace DarIdadod::Controller {
class CDarIdadodController;
}

namespace DarIdadod::Shell {

class CDesktopPopups final : public View::IPopupFactory {
public:
    // `anchors` tells the authorisation window where to appear.
    CDesktopPopups(Controller::CDarIdadodController& controller, View::CAuthCodeWnd::AnchorSource anchors);

    std::unique_ptr<View::IManagedView> CreatePopup(const View::PopupSpec& spec) override;

private:
    Controller::CDarIdadodController& controller_;
    View::CAuthCodeWnd::AnchorSource anchors_;
};

}  // namespace DarIdadod::Shell
