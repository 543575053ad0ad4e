#pragma once

// The companion on a desktop (a display is there): the same as headless,
// console lines and commands included, but the authorisation code and the
// power prompt are windows and messages are message boxes. The tray icon
// and the main window are still to come; until then the prompts centre on
// the screen.

#include "shell/Companion.h"

#include <memory>

namespace DarIdadod::Shell {

class CDesktopPopups;

class CDesktopCompanion final : public CCompanion {
public:
    // Create after the QApplication.
    CDesktopCompanion();
    ~CDesktopCompanion() override;

private:
    void ShowPrompts() override;
    void ReportStartFailure() override;
    void BeforeQuit() override;

    std::unique_ptr<CDesktopPopups> popups_;
};

}  // namespace DarIdadod::Shell
