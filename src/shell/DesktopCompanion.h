#pragma once

// The companion on a desktop (a display is there): the same as headless,
// console lines and commands included, with windows instead: the tray icon
// and the invisible owner, the main window, the authorisation code and
// power prompts, and message boxes.

#include "shell/Companion.h"

#include <memory>

namespace DarIdadod::Shell {

class CDarIdadodWDlg;
class CDesktopPopups;

class CDesktopCompanion final : public CCompanion {
public:
    // Create after the QApplication. `startHidden` ("/tray") keeps the main
    // window hidden at start.
    explicit CDesktopCompanion(bool startHidden);
    ~CDesktopCompanion() override;

    // IKivRemoeCtrlerEvent, as the main window answers it.
    QWidget* GetMainWnd() override;
    void OnPromptShown() override;
    void OnPromptHidden() override;
    void SetTrayDetail(const std::string& pcName) override;
    void OnPromotionClosed() override;
    void RunCommandByName(const std::string& languageCode) override;
    // A player went full screen: nothing to do here.
    void OnAppControllerNotice() override {}

private:
    void ShowPrompts() override;
    void ReportStartFailure() override;
    void OnShowRequest() override;
    void OnControllerStarted() override;
    void BeforeQuit() override;
    void AfterStop() override;

    const bool startHidden_;
    std::unique_ptr<CDesktopPopups> popups_;
    std::unique_ptr<CDarIdadodWDlg> owner_;
};

}  // namespace DarIdadod::Shell
