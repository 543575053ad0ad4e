#include "shell/DesktopContentViews.h"

#include "views/framework/ManagedView.h"

namespace DarIdadod::Shell {

CDesktopContentViews::CDesktopContentViews(QWidget& contentArea) : contentArea_(contentArea) {}

std::unique_ptr<View::IManagedView> CDesktopContentViews::CreateContentView(const View::ContentViewSpec& spec)
{
    (void)contentArea_;
    switch (spec.kind) {
    case View::ContentViewKind::Pairing:
    case View::ContentViewKind::Setting:
    case View::ContentViewKind::Help:
    case View::ContentViewKind::About:
        break;
    }
    return nullptr;
}

}  // namespace DarIdadod::Shell
