#include "shell/DesktopContentViews.h"

#include "controller/DarIdadodController.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/pairing/PairingWnd.h"
#include "views/settings/SettingWnd.h"

namespace DarIdadod::Shell {

namespace {

// A content view belongs to the content area once made; the controller
// only watches it.
template <typename Wnd>
std::unique_ptr<View::IManagedView> Adopt(View::ViewPtr<Wnd> view, QWidget& area, const View::ContentViewSpec& spec)
{
    if (!view->CreateContentView(area, QString::fromUtf8(spec.windowName.data(), static_cast<int>(spec.windowName.size()))))
        return nullptr;
    Wnd* adopted = view.release();
    return std::make_unique<View::CManagedWidgetView>(*adopted);
}

}  // namespace

CDesktopContentViews::CDesktopContentViews(QWidget& contentArea, Controller::CDarIdadodController& controller,
                                           LanguageSwitch switchLanguage)
    : contentArea_(contentArea), controller_(controller), switchLanguage_(std::move(switchLanguage))
{
}

std::unique_ptr<View::IManagedView> CDesktopContentViews::CreateContentView(const View::ContentViewSpec& spec)
{
    switch (spec.kind) {
    case View::ContentViewKind::Pairing: {
        auto view = View::MakeView<View::CPairingWnd>(&controller_.PairingKeys(), &controller_,
                                                      [this] { controller_.Disconnect(); });
        view->SetPcName(QString::fromStdString(controller_.ComputerName()));
        return Adopt(std::move(view), contentArea_, spec);
    }
    case View::ContentViewKind::Setting:
        return Adopt(View::MakeView<View::CSettingWnd>(controller_, switchLanguage_), contentArea_, spec);
    case View::ContentViewKind::Help:
    case View::ContentViewKind::About:
        break;
    }
    return nullptr;
}

}  // namespace DarIdadod::Shell
