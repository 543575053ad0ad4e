#pragma once

// The main window's status bar: whether a phone is connected and, when one
// is, its name. It hears of sessions from the controller as they start and
// end, and sits along the bottom of its parent, following its size.

#include "views/framework/ControllerObserver.h"
#include "views/framework/DarIdadodWnd.h"

#include <QString>

namespace DarIdadod::View {

class ISessionStatusSource;

class CStatusBarWnd final : public IDarIdadodWnd, public IControllerObserver {
public:
    static constexpr const char* kWindowName = "DarIdadodStatusBarWnd";
    static constexpr int kHeight = 40;
    static constexpr int kStateImageLeft = 16;
    static constexpr int kLabelGap = 3;
    static constexpr int kValueGap = 9;
    static constexpr int kNameGap = 6;
    static constexpr int kPoints = 13;
    // Shown for a phone that gave no name.
    static constexpr const char* kUnknownDevice = "Unknown Name Device";

    // `session` (the controller) is not owned and must outlive the bar.
    explicit CStatusBarWnd(ISessionStatusSource& session);
    ~CStatusBarWnd() override;

    // Where the bar belongs in a parent of `parentSize`: full width, the last 40 pixels.
    static QRect PlaceIn(QSize parentSize);

    bool IsConnected() const { return connected_; }
    const QString& DeviceName() const { return deviceName_; }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

    // Session started or ended; other notifications are not the bar's.
    void OnControllerNotification(int message) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetConnected(bool connected);
    void UpdateAccessibleName();

    ISessionStatusSource& session_;
    bool registered_ = false;
    bool connected_ = false;
    QString deviceName_;
};

}  // namespace DarIdadod::View
