#pragma once

// The main window's content views, made for a desktop inside its content
// area. The pairing view is made here; the settings, help and about views
// plug in as they come, and a view that is not made yet leaves its tab
// showing the empty area.

#include "views/framework/ContentViewSpecs.h"

class QWidget;

namespace DarIdadod::Controller {
class CDarIdadodController;
}

namespace DarIdadod::Shell {

class CDesktopContentViews final : public View::IContentViewFactory {
public:
    // `contentArea` holds the views; it and `controller` must outlive the
    // controller's use of them.
    CDesktopContentViews(QWidget& contentArea, Controller::CDarIdadodController& controller);

    std::unique_ptr<View::IManagedView> CreateContentView(const View::ContentViewSpec& spec) override;

private:
    QWidget& contentArea_;
    Controller::CDarIdadodController& controller_;
};

}  // namespace DarIdadod::Shell
