#pragma once

// The application's modal message box: a frameless dialog filled by a
// message panel, centred on the screen, with the window text
// "DarIdadod2MessageBox" by which the application finds its open boxes.
// It ends with 1 OK, 2 Cancel, 6 Yes, 7 No or 8 (closed: its close button,
// a close request from the desktop or from the application at exit).
// Enter does nothing, so that a key held from typing never answers it;
// Escape ends it with 2, also in Yes/No style.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/ViewHandlers.h"
#include "views/prompts/MessageWnd.h"

#include <QDialog>
#include <QEvent>

namespace DarIdadod::View {

class CDarIdadodMessageBox final : public QDialog, public IMessageWndHandler {
public:
    static constexpr const char* kWindowText = "DarIdadod2MessageBox";
    // The application's request to close an open box (it ends with 8).
    static constexpr QEvent::Type kCloseRequest = static_cast<QEvent::Type>(QEvent::User + 0x681);

    enum Result { kOk = 1, kCancel = 2, kYes = 6, kNo = 7, kClosed = 8 };
    // The platform's message box styles this box knows.
    enum Style { kStyleOk = 0, kStyleOkCancel = 1, kStyleYesNo = 4 };

    // `owner` may be null; the box still centres on the screen.
    CDarIdadodMessageBox(QWidget* owner, const QString& text, const QString& title, int style);
    ~CDarIdadodMessageBox() override;

    // The panel's button mode for a style: 1 OK, 2 OK and Cancel, 3 Yes and
    // No; any other style is OK only.
    static int ModeOfStyle(int style);

    CMessageWnd& Panel() const { return *panel_; }

    // IMessageWndHandler: the panel's buttons end the box.
    void OnMessageClose(CMessageWnd* window) override;
    void OnMessageAccept(CMessageWnd* window) override;
    void OnMessageDecline(CMessageWnd* window) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // True when the key was Enter or Escape, which the box handles itself.
    bool HandleKey(QKeyEvent& key);

    const int style_;
    ViewPtr<CMessageWnd> panel_;
};

}  // namespace DarIdadod::View
