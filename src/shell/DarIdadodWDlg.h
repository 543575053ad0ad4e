#pragma once

// CDarIdadodWDlg: the companion's invisible owner on a desktop. It is never
// shown; it holds the tray icon and its menu, the main window (made the
// first time it is shown, then only hidden and shown), and the window of
// class "DarIdadod2" by which a second start finds it. It runs the language
// switch from the tray and the steps of the orderly exit that concern the
// desktop. Main thread only; the calls the controller makes from its own
// threads (prompt shown or hidden, tray detail) are handed to the main
// thread.

#include "views/framework/PopupSpecs.h"
#include "views/main/MainDlgHandler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace DarIdadod::Controller {
class CDarIdadodController;
}
namespace DarIdadod::Language {
class CLanguageResources;
}
namespace DarIdadod::Platform {
class MessageWindow;
}
namespace DarIdadod::View {
class CMainDlg;
}

namespace DarIdadod::Shell {

class CAboutUpdater;
class CDesktopContentViews;

class CDarIdadodWDlg final : public QObject, public View::IMainDlgHandler {
public:
    // Asks the companion to end in order (its controller stops after the
    // event loop).
    using QuitRequest = std::function<void()>;

    // Adds the tray icon (tooltip text 104) when the desktop has a tray.
    // `startHidden` ("/tray") keeps the main window hidden at start, unless
    // there is no tray to find the companion by. The about view checks for
    // updates with the launcher beside the executable, or `launcherPath`.
    CDarIdadodWDlg(Controller::CDarIdadodController& controller, Language::CLanguageResources& languages,
                   bool startHidden, QuitRequest quit, std::string launcherPath = {});
    ~CDarIdadodWDlg() override;

    CDarIdadodWDlg(const CDarIdadodWDlg&) = delete;
    CDarIdadodWDlg& operator=(const CDarIdadodWDlg&) = delete;

    bool HasTray() const { return hasTray_; }
    QSystemTrayIcon* Tray() const { return tray_.get(); }
    View::CMainDlg* MainWindow() const { return main_.get(); }

    // The controller started: the main window appears unless started hidden.
    void OnControllerStarted();
    // Makes the main window the first time, at its stored or centred place
    // (the tutorial and the promotion window centred, where the main window
    // appears by default), and shows it (or the promotion window first,
    // while it is due).
    void ShowMainWindow();
    // The tray's exit item, a close request to the owner window.
    void ExitApplication();
    // The orderly exit, around the controller's stop: the main window's
    // place is stored and open message boxes close before; the tray icon
    // goes after.
    void BeforeControllerStop();
    void AfterControllerStop();

    // The tray menu's language choice (command 33000...).
    void RunLanguageCommand(int commandId);

    // IKivRemoeCtrlerEvent, as the main window answers it; any thread.
    void OnPromptShown();
    void OnPromptHidden();
    void SetTrayDetail(const std::string& pcName);
    // While the promotion is due: it is not any more, and the main window
    // appears where the promotion window stood.
    void OnPromotionClosed();
    void RunCommandByName(const std::string& languageCode);

    // The tray menu as it opens: open, the language submenu, exit.
    QMenu& TrayMenu() const { return *trayMenu_; }

    // IMainDlgHandler
    View::ISessionStatusSource& SessionStatus() override;
    void CreateContentViews(QWidget& contentArea) override;
    bool SwitchContentView(View::ContentViewKind kind) override;
    bool CanLeaveContentView() override;
    bool IsControllerRunning() override { return runState_ == kRunning; }
    bool IsPromptVisible() override;
    void ShowDiagnostic() override;
    void OnMainWindowClosed() override;

private:
    static constexpr int kRunning = 2;

    // The window of one of the controller's popups; null when it has none.
    QWidget* PopupWidget(View::PopupKind kind) const;
    void RebuildTrayMenu();
    void SetTooltip();
    // Runs `work` on the main thread: now when called there, else posted.
    void OnMainThread(std::function<void()> work);

    Controller::CDarIdadodController& controller_;
    Language::CLanguageResources& languages_;
    const bool startHidden_;
    const bool hasTray_;
    QuitRequest quit_;
    int runState_ = 0;  // 0 not started, 2 running
    std::string trayDetail_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QMenu> trayMenu_;
    std::unique_ptr<QMenu> languageMenu_;
    // Outlives the content views: the about view reports to it.
    std::unique_ptr<CAboutUpdater> aboutUpdater_;
    std::unique_ptr<CDesktopContentViews> contentViews_;
    std::unique_ptr<View::CMainDlg> main_;
    std::unique_ptr<Platform::MessageWindow> ownerWindow_;
    // Cleared on destruction: work still queued for the main thread does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DarIdadod::Shell
