#pragma once

// The diagnostic window, opened by the main window's key chord: under a
// caption bar with a close button, the lines of the diagnostic record in
// blue, refreshed from the controller before every paint, and a reload
// button. Closing it (its close button or any close request) hides it.

#include "views/blocks/CaptionBarWnd.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/info/DiagnosticRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace DarIdadod::View {

class ISWndHandler;

class CSWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadod S Wnd";
    static constexpr QSize kSize{600, 300};
    static constexpr int kReloadId = 24838;
    static constexpr QSize kReloadSize{160, 40};
    static constexpr int kReloadBottomGap = 20;
    static constexpr int kLinesLeft = 10;
    static constexpr int kLinesTop = 30;
    static constexpr int kLineGap = 10;
    static constexpr int kFrameWidth = 2;
    static constexpr int kLinePixels = 13;

    // The handler (the controller) must outlive the window.
    explicit CSWnd(ISWndHandler* handler);
    ~CSWnd() override;

    // The record of the last paint or reload, and its lines.
    const DiagnosticRecord& Record() const { return record_; }
    std::vector<std::string> Lines() const { return DiagnosticLines(record_); }
    // Where line `index` is drawn.
    QRect LineRect(int index) const;

    CCaptionBarWnd* CaptionBar() const { return caption_.get(); }
    CxSkinButton* ReloadButton() const { return reload_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();

    ISWndHandler* handler_;
    DiagnosticRecord record_;
    ViewPtr<CCaptionBarWnd> caption_;
    std::unique_ptr<CxSkinButton> reload_;
};

}  // namespace DarIdadod::View
