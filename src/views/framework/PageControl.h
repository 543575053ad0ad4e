#pragma once

// A row of page dots, one 16 x 16 cell per page from the left: a filled
// circle of RGB(148,105,86) for the current page and RGB(221,221,221) for the
// others, on white. A left button release at x selects page
// x / (width / page count), x at or below 0 the first page, when the
// handler's CanChangePage agrees; OnPageChanged follows.

#include <QImage>
#include <QWidget>

namespace DarIdadod::View {

class IPageControlEvent;

class CPageControl : public QWidget {
public:
    static constexpr int kDotSize = 16;
    static constexpr QRgb kCurrentDot = 0xff946956;   // RGB(148,105,86)
    static constexpr QRgb kInactiveDot = 0xffdddddd;  // RGB(221,221,221)

    explicit CPageControl(QWidget* parent = nullptr);

    // Not owned; null lets every click change the page, unannounced.
    void SetHandler(IPageControlEvent* handler) { handler_ = handler; }

    void SetPageCount(int count);
    int PageCount() const { return count_; }
    // Without asking or telling the handler; kept within the pages.
    void SetCurrentPage(int page);
    int CurrentPage() const { return current_; }

    // One dot cell per page.
    QSize ContentSize() const { return QSize(count_ * kDotSize, kDotSize); }
    void SizeToContent() { resize(ContentSize()); }

    // The page a release at x selects; -1 when none (no pages, or cells too
    // narrow to tell apart).
    int PageAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static QImage MakeDot(QRgb colour, double devicePixelRatio);

    IPageControlEvent* handler_ = nullptr;
    int count_ = 0;
    int current_ = 0;
    QImage currentDot_;
    QImage inactiveDot_;
};

}  // namespace DarIdadod::View
