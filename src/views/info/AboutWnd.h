#pragma once

// The about view, the main window's fourth tab: the product mark, the
// program's version, what the launcher found about updates (and the update
// button when there is one), the two store buttons and a line about the
// phone app. It draws CAboutWndModel; every appearance checks again.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/info/AboutWndModel.h"
#include "views/info/StoreButtons.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace DarIdadod::View {

class CAboutWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadodAboutWnd";
    static constexpr int kUpdateId = 4097;
    static constexpr int kSecondStoreId = 4098;
    static constexpr int kFirstStoreId = 4099;
    static constexpr int kLogoTop = 35;
    // Below the logo, the version line; below that, the update row.
    static constexpr int kLineGap = 10;
    // Between the label "Version" and the version itself.
    static constexpr int kVersionGap = 3;
    static constexpr int kStoreGap = 30;
    static constexpr int kNoteGap = 26;
    static constexpr int kNoteInset = 40;
    static constexpr QSize kUpdateSize{110, 40};
    // Updates unsupported: a line the packs do not carry.
    static constexpr const char* kUnsupportedText = "This OS not support update.";

    // `handler` must outlive the view.
    explicit CAboutWnd(IAboutWndHandler& handler);
    ~CAboutWnd() override;

    CAboutWndModel& Model() { return model_; }
    // A status the launcher sent (its window message's wParam).
    void OnLauncherStatus(std::int64_t status) { model_.OnLauncherStatus(status); }

    // How a failed update start is told (a message box unless set).
    void SetFailureNotice(std::function<void(const QString&)> notice) { failureNotice_ = std::move(notice); }

    // The status line of the current state; empty while the update button
    // shows instead.
    QString StatusText() const;

    struct Layout {
        QRect logo;
        QRect versionLabel;
        QRect versionNumber;
        QRect statusRow;  // the status line, or the update button, centred in it
        QRect stores;
        QRect note;
    };
    const Layout& CurrentLayout() const { return layout_; }

    CxSkinButton* UpdateButton() const { return update_.get(); }
    CxSkinButton* FirstStoreButton() const { return stores_ ? stores_->First() : nullptr; }
    CxSkinButton* SecondStoreButton() const { return stores_ ? stores_->Second() : nullptr; }

    void CreateContent() override;
    void DestroyContent() override;
    void OnShowView() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Follow();
    void LayOut();
    void StartUpdate();

    IAboutWndHandler& handler_;
    CAboutWndModel model_;
    QString version_;
    Layout layout_;
    std::function<void(const QString&)> failureNotice_;
    std::unique_ptr<CxSkinButton> update_;
    std::unique_ptr<CStoreButtons> stores_;
};

}  // namespace DarIdadod::View
