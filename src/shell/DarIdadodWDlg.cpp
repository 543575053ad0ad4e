/*
 * Runs the desktop side of the companion: the tray icon with its menu and tooltip, a hidden owner
 * window that takes messages from other processes, and the main window made on its first show. It
 * passes content-view, prompt and diagnostic requests to the controller. It switches language from
 * the tray menu or the content views. Without a tray, it asks whether to keep running when the
 * main window closes. Work that may arrive off the main thread goes through OnMainThread or a post
 * that checks alive_, which the destructor clears first. Quitting goes through the quit callback.
 * The stop hooks save the window position and remove the tray.
 */
#include "shell/DarIdadodWDlg.h"

#include "controller/DarIdadodController.h"
#include "language/LanguageResources.h"
#include "platform/MainThread.h"
#include "platform/MessageWindow.h"
#include "shell/AboutUpdater.h"
#include "shell/DesktopContentViews.h"
#include "shell/LanguageMenu.h"
#include "shell/SingleInstance.h"
#include "shell/TrayTooltip.h"
#include "shell/VersionCheck.h"
#include "storage/ProductInfo.h"
#include "storage/SettingsStore.h"
#include "views/framework/LanguageSwitch.h"
#include "views/framework/ManagedWidgetView.h"
#include "views/framework/SkinImages.h"
#include "views/framework/ViewLanguage.h"
#include "views/main/MainDlg.h"
#include "views/main/MainWindowPlacement.h"
#include "views/prompts/MessageBox.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

namespace DarIdadod::Shell {

using Language::UiText;

namespace {

// kMessageBoxYesNo is the button style given to ShowMessageBox; kAnswerNo and kAnswerClosed are
// the two answers OnMainWindowClosed tells apart.
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerNo = 7;
constexpr int kAnswerClosed = 8;
// The launcher's status for the about view.
constexpr std::uint32_t kLauncherStatusMessage = 0x0400 + 769;

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(View::SkinImage(View::SkinImageId::AppIcon)));
}

}  // namespace

CDarIdadodWDlg::CDarIdadodWDlg(Controller::CDarIdadodController& controller,
                               Language::CLanguageResources& languages, bool startHidden, QuitRequest quit,
                               std::string launcherPath)
    : controller_(controller)
    , languages_(languages)
    , startHidden_(startHidden)
    , hasTray_(QSystemTrayIcon::isSystemTrayAvailable())
    , quit_(std::move(quit))
    , trayMenu_(std::make_unique<QMenu>())
    , aboutUpdater_(std::make_unique<CAboutUpdater>(languages, std::move(launcherPath)))
{
    setObjectName(QString::fromLatin1(kOwnerWindowClass));
    // The icon is made even when no tray is available, so the menu and tooltip code has one to
    // use; it is shown only when hasTray_ is set.
    tray_ = std::make_unique<QSystemTrayIcon>(AppIcon());
    SetTooltip();
    // Built afresh each time it opens, in the language in use then.
    QObject::connect(trayMenu_.get(), &QMenu::aboutToShow, this, [this] { RebuildTrayMenu(); });
    RebuildTrayMenu();
    tray_->setContextMenu(trayMenu_.get());
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            ShowMainWindow();
    });
    if (hasTray_)
        tray_->show();

    // Other processes reach the running companion through this window: a later start asks for the
    // main window, the launcher reports its status to the about view, and a close message exits.
    ownerWindow_ = std::make_unique<Platform::MessageWindow>(
        kOwnerWindowClass, [this](const Platform::WindowMessage& message) -> std::int64_t {
            if (message.message == kShowMainWindowMessage)
                ShowMainWindow();
            else if (message.message == kLauncherStatusMessage)
                aboutUpdater_->OnLauncherStatus(message.wParam);
            else if (message.message == Platform::WM_CLOSE)
                ExitApplication();
            return 0;
        });
}

CDarIdadodWDlg::~CDarIdadodWDlg()
{
    *alive_ = false;
    // The owner window is destroyed before main_, so no show request reaches ShowMainWindow while
    // the windows are being torn down.
    ownerWindow_.reset();
    // The content views live in the main window's content area.
    controller_.DestroyContentViews();
    main_.reset();
    if (tray_)
        tray_->hide();
}

// On the main thread the work runs at once; from another thread it is posted and skipped if the
// destructor has since set *alive_ to false.
void CDarIdadodWDlg::OnMainThread(std::function<void()> work)
{
    if (Platform::MainThread::IsCurrent()) {
        work();
        return;
    }
    Platform::MainThread::Post([alive = alive_, work = std::move(work)] {
        if (*alive)
            work();
    });
}

void CDarIdadodWDlg::OnControllerStarted()
{
    runState_ = kRunning;
    // Without a tray nothing would lead to a hidden companion.
    if (!startHidden_ || !hasTray_)
        ShowMainWindow();
}

void CDarIdadodWDlg::ShowMainWindow()
{
    // The main window and its placement are made only on the first show; later calls just bring it
    // forward.
    if (!main_) {
        main_ = std::make_unique<View::CMainDlg>(*this);
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        // Without a primary screen, an empty rectangle is passed.
        const QRect primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
        std::optional<QPoint> stored;
        if (const std::optional<WindowPos> pos = ReadMainWindowPos())
            stored = QPoint(pos->x, pos->y);
        const WindowOffset offset = EditionWindowOffset(GetPackageName());
        const QPoint editionOffset(offset.x, offset.y);
        main_->move(View::MainWindowPos(stored, main_->size(), screens, primary, editionOffset));
        // The windows that stand in the main window's place appear where it does by default.
        const QPoint byDefault = View::MainWindowPos(std::nullopt, main_->size(), screens, primary, editionOffset);
        for (const View::PopupKind kind : {View::PopupKind::Tutorial, View::PopupKind::MobilePromotion}) {
            if (QWidget* popup = PopupWidget(kind))
                popup->move(byDefault);
        }
        // An empty computer name leaves the tooltip's detail as it was.
        if (const std::string pcName = controller_.ComputerName(); !pcName.empty())
            SetTrayDetail(pcName);
    }
    // While the promotion is enabled and the controller has its popup, that popup is shown instead
    // of the main window; OnPromotionClosed shows the main window later in its place.
    if (IsPromotionEnabled() && controller_.Popup(View::PopupKind::MobilePromotion)) {
        controller_.ShowMobilePromotion();
        return;
    }
    main_->showNormal();
    main_->raise();
    main_->activateWindow();
}

QWidget* CDarIdadodWDlg::PopupWidget(View::PopupKind kind) const
{
    auto* popup = dynamic_cast<View::CManagedWidgetView*>(controller_.Popup(kind));
    return popup ? popup->Widget() : nullptr;
}

void CDarIdadodWDlg::ExitApplication()
{
    if (quit_)
        quit_();
}

// Saves the main window's position for the next start, marks the window as exiting and closes open
// message boxes, all before the controller stops.
void CDarIdadodWDlg::BeforeControllerStop()
{
    if (main_) {
        WriteMainWindowPos(main_->x(), main_->y());
        main_->SetExiting();
    }
    View::CloseOpenMessageBoxes();
}

void CDarIdadodWDlg::AfterControllerStop()
{
    if (tray_) {
        tray_->hide();
        // Reset, not only hidden, so SetTooltip does nothing from here on.
        tray_.reset();
    }
}

void CDarIdadodWDlg::RunLanguageCommand(int commandId)
{
    // An unknown command id changes nothing: no texts are reloaded and the tooltip stays.
    if (!languages_.SwitchLanguageById(commandId))
        return;
    View::ApplyLanguageSwitch([this] {
        if (main_)
            main_->ReloadTexts();
        controller_.ReloadViewTexts();
    });
    SetTooltip();
}

void CDarIdadodWDlg::SetTooltip()
{
    if (!tray_)
        return;
    tray_->setToolTip(TrayTooltip(View::CViewLanguage::Text(UiText::TrayTooltip),
                                  View::CViewLanguage::Text(UiText::TrayPcNameLabel),
                                  QString::fromStdString(trayDetail_)));
}

void CDarIdadodWDlg::RebuildTrayMenu()
{
    trayMenu_->clear();
    QAction* open = trayMenu_->addAction(View::CViewLanguage::Text(UiText::TrayOpen));
    QObject::connect(open, &QAction::triggered, this, [this] { ShowMainWindow(); });
    languageMenu_ = BuildLanguageMenu(languages_, View::CViewLanguage::Text(UiText::TrayLanguage));
    // BuildLanguageMenu may return no menu; then the tray menu has only Open and Exit.
    if (languageMenu_) {
        trayMenu_->addMenu(languageMenu_.get());
        QObject::connect(languageMenu_.get(), &QMenu::triggered, this, [this](QAction* item) {
            // After the menu has closed: the switch rebuilds it.
            const int commandId = item->data().toInt();
            Platform::MainThread::Post([this, alive = alive_, commandId] {
                if (*alive)
                    RunLanguageCommand(commandId);
            });
        });
    }
    QAction* exit = trayMenu_->addAction(View::CViewLanguage::Text(UiText::TrayExit));
    // Queued, so the exit runs after the menu has finished handling the click.
    QObject::connect(exit, &QAction::triggered, this, [this] { ExitApplication(); }, Qt::QueuedConnection);
}

void CDarIdadodWDlg::OnPromptShown()
{
    // Prompt notifications may come from other threads, so they go through OnMainThread like the
    // tray detail and the promotion's close.
    OnMainThread([this] {
        if (main_)
            main_->OnPromptShown();
    });
}

void CDarIdadodWDlg::OnPromptHidden()
{
    OnMainThread([this] {
        if (main_)
            main_->OnPromptHidden();
    });
}

void CDarIdadodWDlg::SetTrayDetail(const std::string& pcName)
{
    OnMainThread([this, pcName] {
        // trayDetail_ is written only on the main thread, where SetTooltip reads it.
        trayDetail_ = pcName;
        SetTooltip();
    });
}

void CDarIdadodWDlg::OnPromotionClosed()
{
    OnMainThread([this] {
        // With the promotion disabled, its close changes nothing.
        if (!IsPromotionEnabled())
            return;
        MarkPromotionShown();
        if (!main_)
            return;
        // The main window takes the promotion window's place.
        if (QWidget* promotion = PopupWidget(View::PopupKind::MobilePromotion))
            main_->move(promotion->pos());
        main_->showNormal();
    });
}

void CDarIdadodWDlg::RunCommandByName(const std::string& languageCode)
{
    const std::optional<int> commandId = languages_.CommandIdOfCode(languageCode);
    // A language code with no command does nothing.
    if (!commandId)
        return;
    // Posted like the tray menu's switch, and skipped if the companion has been destroyed by then.
    Platform::MainThread::Post([this, alive = alive_, id = *commandId] {
        if (*alive)
            RunLanguageCommand(id);
    });
}

View::ISessionStatusSource& CDarIdadodWDlg::SessionStatus()
{
    return controller_;
}

void CDarIdadodWDlg::CreateContentViews(QWidget& contentArea)
{
    // The content views ask for a language switch by code; it lands in RunCommandByName.
    contentViews_ = std::make_unique<CDesktopContentViews>(
        contentArea, controller_, [this](const std::string& languageCode) { RunCommandByName(languageCode); },
        *aboutUpdater_);
    controller_.CreateContentViews(*contentViews_);
}

bool CDarIdadodWDlg::SwitchContentView(View::ContentViewKind kind)
{
    return controller_.SwitchContentView(kind);
}

bool CDarIdadodWDlg::CanLeaveContentView()
{
    return controller_.CanLeaveContentView();
}

bool CDarIdadodWDlg::IsPromptVisible()
{
    return controller_.IsAuthWindowVisible();
}

void CDarIdadodWDlg::ShowDiagnostic()
{
    // Posted: the chord's key-down is handled first.
    Platform::MainThread::Post([this, alive = alive_] {
        if (*alive)
            controller_.ShowDiagnostic();
    });
}

void CDarIdadodWDlg::OnMainWindowClosed()
{
    // With a tray, the window just closes and the companion stays in the tray.
    if (hasTray_)
        return;
    // Without a tray a hidden companion can only be found by starting it again.
    const int answer = View::ShowMessageBox(main_.get(), View::CViewLanguage::Text(UiText::KeepRunningQuestion),
                                            View::CViewLanguage::Text(UiText::WindowTitle), kMessageBoxYesNo);
    // "No" exits, and closing the question shows the window again; any other answer leaves the
    // window closed and the companion running.
    if (answer == kAnswerNo)
        ExitApplication();
    else if (answer == kAnswerClosed && main_)
        main_->show();
}

}  // namespace DarIdadod::Shell
