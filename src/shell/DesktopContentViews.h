#pragma once

// The main window's content views, made for a desktop inside its content
// area. The pairing, settings, help and about views plug in here as they
// come; a view that is not made yet leaves its tab showing the empty area.

#include "views/framework/ContentViewSpecs.h"

class QWidget;

namespace DarIdadod::Shell {

class CDesktopContentViews final : public View::IContentViewFactory {
public:
    // `contentArea` holds the views and must outlive the controller's use of them.
    explicit CDesktopContentViews(QWidget& contentArea);

    std::unique_ptr<View::IManagedView> CreateContentView(const View::ContentViewSpec& spec) override;

private:
    QWidget& contentArea_;
};

}  // namespace DarIdadod::Shell
