#pragma once

// The main window's content views, made for a desktop inside its content
// area. The pairing and settings views are made here; the help and about
// views plug in as they come, and a view that is not made yet leaves its
// tab showing the empty area.

#include "views/framework/ContentViewSpecs.h"

#include <functional>
#include <string>

class QWidget;

namespace DarIdadod::Controller {
class CDarIdadodController;
}

namespace DarIdadod::Shell {

class CDesktopContentViews final : public View::IContentViewFactory {
public:
    using LanguageSwitch = std::function<void(const std::string& languageCode)>;

    // `contentArea` holds the views; it and `controller` must outlive the
    // controller's use of them. `switchLanguage` is the shell's language
    // command, which the settings view's drop-down runs.
    CDesktopContentViews(QWidget& contentArea, Controller::CDarIdadodController& controller,
                         LanguageSwitch switchLanguage);

    std::unique_ptr<View::IManagedView> CreateContentView(const View::ContentViewSpec& spec) override;

private:
    QWidget& contentArea_;
    Controller::CDarIdadodController& controller_;
    LanguageSwitch switchLanguage_;
};

}  // namespace DarIdadod::Shell
