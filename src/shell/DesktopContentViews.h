#pragma once

// The main window's content views, made for a desktop inside its content
// area: pairing, settings, help and about.

#include "views/framework/ContentViewSpecs.h"

#include <functional>
#include <string>

class QWidget;

namespace DarIdadod::Controller {
class CDarIdadodController;
}

namespace DarIdadod::Shell {

class CAboutUpdater;

class CDesktopContentViews final : public View::IContentViewFactory {
public:
    using LanguageSwitch = std::function<void(const std::string& languageCode)>;

    // `contentArea` holds the views; it, `controller` and `updater` must
    // outlive the controller's use of them. `switchLanguage` is the shell's
    // language command, which the settings view's drop-down runs; `updater`
    // checks for updates for the about view and hands it the statuses.
    CDesktopContentViews(QWidget& contentArea, Controller::CDarIdadodController& controller,
                         LanguageSwitch switchLanguage, CAboutUpdater& updater);

    std::unique_ptr<View::IManagedView> CreateContentView(const View::ContentViewSpec& spec) override;

private:
    QWidget& contentArea_;
    Controller::CDarIdadodController& controller_;
    LanguageSwitch switchLanguage_;
    CAboutUpdater& updater_;
};

}  // namespace DarIdadod::Shell
