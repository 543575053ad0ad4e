#pragma once

// A translucent black overlay (opacity 127 of 255) laid over another window
// while a prompt is up; it follows that window when it moves or resizes.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace DarIdadod::View {

class CDimmedWnd : public QWidget {
public:
    static constexpr int kOpacity = 127;

    // `owner` keeps the overlay above it; the window name is also its title.
    CDimmedWnd(QWidget* owner, const QString& windowName);
    ~CDimmedWnd() override;

    // Places the overlay over `target`'s window rectangle now and whenever
    // the target moves or resizes; null stops following.
    void Follow(QWidget* target);
    void PlaceOver(const QRect& windowRect);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
};

}  // namespace DarIdadod::View
