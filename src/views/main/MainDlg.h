#pragma once

// CMainDlg: the main window, 600 by 565, frameless and drawn by the views.
// From the top: the caption bar (logo, minimise, close), the tab strip with
// the four tab buttons (the strip beside them drags the window), the content
// area where the content views take turns, and the status bar. One-pixel
// lines frame the content area on the left, right and bottom. While a prompt
// is up, a dim overlay covers the window and follows it.
//
// Closing hides the window when the shown view lets it go; Escape hides it
// at once; Enter does nothing here. Every key-down of the application is
// watched for the diagnostic key chord. Main thread only.

#include "views/blocks/CaptionBarWnd.h"
#include "views/blocks/StatusBarWnd.h"
#include "views/framework/ContentTabs.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/main/DiagnosticKeyChord.h"
#include "views/main/TabBitmaps.h"

#include <QWidget>

#include <array>
#include <memory>

namespace DarIdadod::View {

class CDimmedWnd;
class CWindowDrag;
class CxSkinButton;
class IMainDlgHandler;

class CMainDlg final : public QWidget {
public:
    static constexpr const char* kObjectName = "DarIdadodMainDlg";
    static constexpr QSize kSize{600, 565};
    static constexpr int kContentAreaId = 1006;
    static constexpr int kFirstTab = 1001;
    // The dim overlay carries the name the system gives it.
    static constexpr const char* kDimName = "DarIdadod Message Wnd";

    inline static const QColor kBorderColour{160, 145, 146};
    inline static const QColor kContentColour{255, 255, 255};

    // `handler` must outlive the window. Builds everything, makes the
    // content views through the handler and selects the first tab; the
    // window stays hidden.
    explicit CMainDlg(IMainDlgHandler& handler);
    ~CMainDlg() override;

    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    // A click on a tab button (control id 1001..1004); true when the tab is
    // now selected.
    bool SelectTab(int tabId);
    std::optional<int> SelectedTab() const { return tabs_.SelectedTab(); }
    CxSkinButton* TabButton(int tabId) const;

    QWidget& ContentArea() const { return *contentArea_; }
    CCaptionBarWnd& CaptionBar() const { return *caption_; }
    CStatusBarWnd& StatusBar() const { return *status_; }
    QWidget& DimOverlay() const;
    // The tab strip, beside and behind the tab buttons.
    static QRect TabStripRect();

    // A prompt appeared or went: the overlay covers the visible window, or goes.
    void OnPromptShown();
    void OnPromptHidden();

    // The application is ending: a close request (the event loop closes
    // every window as it ends) is granted without asking anyone.
    void SetExiting() { exiting_ = true; }

    // After a language switch: the tab pictures and the status bar.
    void ReloadTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTabs();
    void LayOut();
    void WatchKey(QEvent* event);

    IMainDlgHandler& handler_;
    bool exiting_ = false;
    CContentTabs tabs_;
    CDiagnosticKeyChord chord_;
    ViewPtr<CCaptionBarWnd> caption_;
    ViewPtr<CStatusBarWnd> status_;
    std::array<std::unique_ptr<CxSkinButton>, kTabSpecs.size()> tabButtons_;
    std::unique_ptr<QWidget> contentArea_;
    std::array<std::unique_ptr<QWidget>, 3> borders_;  // left, right, bottom
    std::unique_ptr<CDimmedWnd> dim_;
    std::unique_ptr<CWindowDrag> drag_;
};

}  // namespace DarIdadod::View
