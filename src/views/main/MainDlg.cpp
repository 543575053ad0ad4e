/*
 * Builds and runs the main frameless window: caption bar, a row of tab buttons, a content area
 * where the handler places its views, a status bar, one-pixel border strips and a dim overlay for
 * prompts. Tab clicks go through tabs_, which asks the handler to switch the content view; only on
 * success does the selected tab's button become disabled. An application-wide event filter passes
 * every key to the diagnostic chord and opens the diagnostic window when the chord completes. A
 * close request only hides the window, unless exiting_ is set.
 */
#include "views/main/MainDlg.h"

#include "language/UiText.h"
#include "views/blocks/CaptionBarWnd.h"
#include "views/blocks/StatusBarWnd.h"
#include "views/framework/DimmedWnd.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinButton.h"
#include "views/framework/SkinImages.h"
#include "views/framework/ViewLanguage.h"
#include "views/framework/WindowDrag.h"
#include "views/main/MainDlgHandler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace DarIdadod::View {

namespace {

constexpr Language::UiText kWindowTitleText = Language::UiText::WindowTitle;

// The virtual-key code of a key the chord cares about; letters share their
// codes, F1..F24 start at 0x70. Other keys give 0, which only resets.
int VirtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    // Qt's letter keys carry their upper-case ASCII values, which match the virtual-key codes:
    // Key_S gives 0x53.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    return 0;
}

}  // namespace

CMainDlg::CMainDlg(IMainDlgHandler& handler)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , handler_(handler)
    , tabs_([&handler](ContentViewKind kind) { return handler.SwitchContentView(kind); })
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(CViewLanguage::Text(kWindowTitleText));
    setWindowIcon(QIcon(QPixmap::fromImage(SkinImage(SkinImageId::AppIcon))));
    setFixedSize(kSize);
    // Every pixel comes from paintEvent or a child.
    setAttribute(Qt::WA_OpaquePaintEvent);

    caption_ = MakeView<CCaptionBarWnd>(CCaptionBarWnd::kCloseButton | CCaptionBarWnd::kMinimiseButton);
    caption_->CreateBlock(*this, QString::fromLatin1(CCaptionBarWnd::kWindowName), CCaptionBarWnd::PlaceIn(kSize));
    status_ = MakeView<CStatusBarWnd>(handler_.SessionStatus());
    status_->CreateBlock(*this, QString::fromLatin1(CStatusBarWnd::kWindowName), CStatusBarWnd::PlaceIn(kSize));

    // The content area paints its own background in kContentColour.
    contentArea_ = std::make_unique<QWidget>(this);
    contentArea_->setObjectName(QStringLiteral("DarIdadodContentArea"));
    contentArea_->setAutoFillBackground(true);
    QPalette contentPalette = contentArea_->palette();
    contentPalette.setColor(QPalette::Window, kContentColour);
    contentArea_->setPalette(contentPalette);

    // The three border strips only get their colour here; LayOut sets their geometry.
    for (auto& border : borders_) {
        border = std::make_unique<QWidget>(this);
        border->setAutoFillBackground(true);
        QPalette palette = border->palette();
        palette.setColor(QPalette::Window, kBorderColour);
        border->setPalette(palette);
    }
    dim_ = std::make_unique<CDimmedWnd>(this, QString::fromLatin1(kDimName));
    drag_ = std::make_unique<CWindowDrag>(*this);

    // The order matters: BuildTabs creates the buttons that LayOut moves; LayOut sizes the content
    // area before the handler creates its views inside it; and the first tab is selected only once
    // those views exist.
    BuildTabs();
    LayOut();
    handler_.CreateContentViews(*contentArea_);
    SelectTab(kFirstTab);
    // Key-downs of every window of the application count for the chord.
    qApp->installEventFilter(this);
}

CMainDlg::~CMainDlg()
{
    // Without removing the filter, the application would keep calling eventFilter on a destroyed
    // window.
    qApp->removeEventFilter(this);
    // The content views live in the content area; the controller forgets
    // them through the handler's owner before the window goes.
}

QRect CMainDlg::TabStripRect()
{
    // The strip is as wide as the window and lies directly under the caption bar.
    return {0, CCaptionBarWnd::kHeight, kSize.width(), kTabSize.height()};
}

QWidget& CMainDlg::DimOverlay() const
{
    return *dim_;
}

CxSkinButton* CMainDlg::TabButton(int tabId) const
{
    // Linear search over the tab specs; an unknown id returns nullptr.
    for (std::size_t i = 0; i < kTabSpecs.size(); ++i) {
        if (kTabSpecs[i].controlId == tabId)
            return tabButtons_[i].get();
    }
    return nullptr;
}

void CMainDlg::BuildTabs()
{
    const double ratio = devicePixelRatioF();
    for (std::size_t i = 0; i < kTabSpecs.size(); ++i) {
        const TabSpec& tab = kTabSpecs[i];
        const QString label = CViewLanguage::Text(tab.labelText);
        // Buttons are created and connected only on the first build, so later rebuilds from
        // ReloadTexts only reskin them and add no second connection.
        if (!tabButtons_[i]) {
            tabButtons_[i] = std::make_unique<CxSkinButton>(this);
            tabButtons_[i]->setObjectName(QStringLiteral("DarIdadodTab%1").arg(tab.controlId));
            const int id = tab.controlId;
            QObject::connect(tabButtons_[i].get(), &QPushButton::clicked, this, [this, id] { SelectTab(id); });
        }
        // The skin is rendered at the current device pixel ratio, and its label is the text of the
        // language in use.
        tabButtons_[i]->SetSkin(MakeTabSkin(tab, label, ratio));
        tabButtons_[i]->setAccessibleName(label);
        tabButtons_[i]->update();
    }
}

void CMainDlg::LayOut()
{
    int x = 0;
    const int tabTop = CCaptionBarWnd::kHeight;
    int tabBottom = tabTop;
    // Tabs run from left to right, and the tallest one sets tabBottom: tab heights 40 and 42 put
    // it 42 pixels below the caption.
    for (const auto& button : tabButtons_) {
        button->move(x, tabTop);
        x += button->width();
        tabBottom = std::max(tabBottom, tabTop + button->height());
    }
    const int statusTop = height() - CStatusBarWnd::kHeight;
    // The content area runs from the bottom of the tabs to one pixel above the status bar.
    contentArea_->setGeometry(0, tabBottom, width(), statusTop - 1 - tabBottom);
    // Left and right strips run from the tabs to the bottom edge; the third strip is the bottom
    // row.
    borders_[0]->setGeometry(0, tabBottom, 1, height() - tabBottom);
    borders_[1]->setGeometry(width() - 1, tabBottom, 1, height() - tabBottom);
    borders_[2]->setGeometry(0, height() - 1, width(), 1);
    // Raising the strips puts them on top of their sibling widgets.
    for (const auto& border : borders_)
        border->raise();
}

bool CMainDlg::SelectTab(int tabId)
{
    const std::optional<int> previous = tabs_.SelectedTab();
    // A refused switch leaves both the selection and the enabled buttons as they were.
    if (!tabs_.Select(tabId, handler_.IsControllerRunning()))
        return false;
    // The previous tab becomes clickable again, and the selected tab is disabled so it cannot be
    // chosen twice.
    if (previous) {
        if (CxSkinButton* button = TabButton(*previous))
            button->setEnabled(true);
    }
    if (CxSkinButton* button = TabButton(tabId))
        button->setEnabled(false);
    return true;
}

void CMainDlg::OnPromptShown()
{
    // The overlay is not shown for a hidden window, and it is not shown twice.
    if (!isVisible() || dim_->isVisible())
        return;
    dim_->Follow(this);
    dim_->show();
}

void CMainDlg::OnPromptHidden()
{
    if (dim_->isVisible())
        dim_->hide();
    // The overlay stops following the window even when it was already hidden.
    dim_->Follow(nullptr);
}

void CMainDlg::ReloadTexts()
{
    // Rebuilding the tab skins picks up the labels of the new language.
    BuildTabs();
    status_->ReloadTexts();
}

void CMainDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kContentColour);
    painter.fillRect(TabStripRect(), kTabStripColour);
}

void CMainDlg::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on part of the tab strip not covered by a tab button starts a drag,
    // measured in global coordinates.
    if (event->button() == Qt::LeftButton && TabStripRect().contains(event->position().toPoint())) {
        drag_->Start(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CMainDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMainDlg::closeEvent(QCloseEvent* event)
{
    // A refused close would also stop the application from ending.
    if (exiting_) {
        event->accept();
        return;
    }
    // The window is never destroyed before the application ends: it hides.
    event->ignore();
    // The content view in use can refuse; the window then stays open, because the event is already
    // ignored.
    if (!handler_.CanLeaveContentView())
        return;
    hide();
    // The handler learns of the close only after the window is hidden.
    handler_.OnMainWindowClosed();
}

void CMainDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // If a prompt is already up when the window appears, the overlay is shown straight away.
    if (handler_.IsPromptVisible())
        OnPromptShown();
}

void CMainDlg::hideEvent(QHideEvent* event)
{
    // The overlay goes first, so none is left on screen after the window hides.
    OnPromptHidden();
    QWidget::hideEvent(event);
}

void CMainDlg::changeEvent(QEvent* event)
{
    // A minimised window leaves no overlay behind on the desktop.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        OnPromptHidden();
    QWidget::changeEvent(event);
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // A key reaches a top-level QWindow once, before any widget; watching
    // there counts each key once, whichever window has the focus.
    if (key && qobject_cast<QWindow*>(watched)) {
        WatchKey(event);
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // A Return or Enter press aimed at this window's own QWindow is swallowed after the chord
        // has seen it, so no widget in the window receives it. Releases, other keys and other
        // windows pass on.
        const bool enter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
        if (enter && event->type() == QEvent::KeyPress && watched == windowHandle())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CMainDlg::WatchKey(QEvent* event)
{
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        // Auto-repeat releases are skipped, so holding D keeps the chord armed.
        if (!keyEvent->isAutoRepeat())
            chord_.KeyUp(VirtualKeyOf(*keyEvent));
        return;
    }
    // Presses, auto-repeats included, go to the chord. With D held, the fifth press of S or F9
    // returns true and the diagnostic window opens.
    if (chord_.KeyDown(VirtualKeyOf(*keyEvent)))
        handler_.ShowDiagnostic();
}

}  // namespace DarIdadod::View
