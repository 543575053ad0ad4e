/*
 * Makes the main window's content views for the controller, one per ContentViewSpec. Each case
 * builds its view with the controller parts it needs. Adopt then creates it inside the content
 * area under the spec's name and wraps it in a CManagedWidgetView that refers to it.
 */
#include "shell/DesktopContentViews.h"

#include "controller/DarIdadodController.h"
#include "shell/AboutUpdater.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/info/AboutWnd.h"
#include "views/info/HelpWnd.h"
#include "views/pairing/PairingWnd.h"
#include "views/settings/SettingWnd.h"

#include <QPointer>

namespace DarIdadod::Shell {

namespace {

// A content view belongs to the content area once made; the controller
// only watches it.
template <typename Wnd>
std::unique_ptr<View::IManagedView> Adopt(View::ViewPtr<Wnd> view, QWidget& area, const View::ContentViewSpec& spec)
{
    // When creating fails, nothing is released and the caller gets null.
    if (!view->CreateContentView(area, QString::fromUtf8(spec.windowName.data(), static_cast<int>(spec.windowName.size()))))
        return nullptr;
    // From here on the content area holds the view; the wrapper only refers to it.
    Wnd* adopted = view.release();
    return std::make_unique<View::CManagedWidgetView>(*adopted);
}

}  // namespace

CDesktopContentViews::CDesktopContentViews(QWidget& contentArea, Controller::CDarIdadodController& controller,
                                           LanguageSwitch switchLanguage, CAboutUpdater& updater)
    : contentArea_(contentArea)
    , controller_(controller)
    , switchLanguage_(std::move(switchLanguage))
    , updater_(updater)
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
        // The settings drop-down runs switchLanguage_, the same language command as the tray.
        return Adopt(View::MakeView<View::CSettingWnd>(controller_, switchLanguage_), contentArea_, spec);
    case View::ContentViewKind::Help:
        // The help view's callback reopens the tutorial through the controller.
        return Adopt(View::MakeView<View::CHelpWnd>([this] { controller_.ShowTutorial(); }), contentArea_, spec);
    case View::ContentViewKind::About: {
        auto view = View::MakeView<View::CAboutWnd>(updater_);
        // The sink keeps only a QPointer to the about view, so a status that arrives after that
        // view is gone is dropped rather than sent to a dead widget.
        updater_.SetStatusSink([about = QPointer<View::CAboutWnd>(view.get())](std::int64_t status) {
            if (about)
                about->OnLauncherStatus(status);
        });
        return Adopt(std::move(view), contentArea_, spec);
    }
    }
    // A kind outside the switch gives null.
    return nullptr;
}

}  // namespace DarIdadod::Shell
