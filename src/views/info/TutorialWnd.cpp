/*
 * Runs the tutorial window. model_ holds the current page, and the buttons and page dots change it
 * only through the model. After any change ShowPage makes the buttons and dots match the model and
 * repaints. DrawView draws the skin picture numbered kFirstTutorialPage plus the page, or the
 * one-based page number when the skin lacks that picture. The window is also the page control's
 * event handler. The close and start buttons report to the handler, and every OnShowView starts
 * again from the first page.
 */
#include "views/info/TutorialWnd.h"

#include "language/UiText.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewHandlers.h"
#include "views/framework/ViewLanguage.h"

#include <QCloseEvent>
#include <QPainter>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kWhite;
const QColor& kFrame = Palette::kFrame;
const QColor& kMissingPageColour = Palette::kTextGrey;

constexpr int kStartPoints = 18;
// A page whose picture the pack lacks shows its number this large.
constexpr int kMissingPagePixels = 72;

}  // namespace

CTutorialWnd::CTutorialWnd(ITutorialWndHandler* handler) : handler_(handler)
{
    SetDragByBody(true);
}

CTutorialWnd::~CTutorialWnd() = default;

void CTutorialWnd::CreateContent()
{
    const int w = kSize.width();
    const int h = kSize.height();
    close_ = MakePictureButton(this, "X", "X", SkinImageId::TutorialCloseNormal, SkinImageId::TutorialClosePressed,
                               SkinImageId::TutorialCloseHover);
    // Top-right corner, one pixel inside the frame.
    close_->move(w - kEdgeGap - close_->width(), kEdgeGap);
    QObject::connect(close_.get(), &QPushButton::clicked, this, [this] {
        if (handler_)
            handler_->OnTutorialClose(this);
    });

    previous_ = MakePictureButton(this, "Prev", "Prev", SkinImageId::TutorialPrevNormal,
                                  SkinImageId::TutorialPrevPressed, SkinImageId::TutorialPrevHover);
    // Inside the window's frame, like the next button.
    previous_->move(kEdgeGap, (h - previous_->height()) / 2);
    QObject::connect(previous_.get(), &QPushButton::clicked, this, [this] {
        // Previous returns false on the first page, so nothing is redrawn there.
        if (model_.Previous())
            ShowPage();
    });

    next_ = MakePictureButton(this, "Next", "Next", SkinImageId::TutorialNextNormal,
                              SkinImageId::TutorialNextPressed, SkinImageId::TutorialNextHover);
    next_->move(w - kEdgeGap - next_->width(), (h - next_->height()) / 2);
    QObject::connect(next_.get(), &QPushButton::clicked, this, [this] {
        if (model_.Next())
            ShowPage();
    });

    dots_ = std::make_unique<CPageControl>(this);
    dots_->setObjectName(QStringLiteral("DarIdadodTutorialWnd"));
    // There is one dot per model page, so a dot index is always a valid page for GoTo.
    dots_->SetPageCount(CTutorialWndModel::kPageCount);
    dots_->SizeToContent();
    dots_->move((w - dots_->width()) / 2, kDotsTop);
    // This window receives CanChangePage and OnPageChanged; DestroyContent clears this handler
    // before the dots are dropped.
    dots_->SetHandler(this);
    dots_->show();

    start_ = std::make_unique<CxSkinButton>(this);
    start_->setObjectName(QStringLiteral("Start"));
    QObject::connect(start_.get(), &QPushButton::clicked, this, [this] {
        // The click counts only while the model's page offers start, which is the last page only.
        if (handler_ && model_.VisibleButtons().start)
            handler_->OnTutorialFinish(this);
    });

    close_->show();
    // ReloadTexts gives the start button its skin and position, and it must run after start_
    // exists. ShowPage then decides which buttons are visible for the current page.
    ReloadTexts();
    ShowPage();
}

void CTutorialWnd::DestroyContent()
{
    // The control's handler pointer is cleared before the control itself goes.
    if (dots_)
        dots_->SetHandler(nullptr);
    dots_.reset();
    start_.reset();
    next_.reset();
    previous_.reset();
    close_.reset();
}

void CTutorialWnd::OnShowView()
{
    // Every time the window appears, it goes back to page 0 and the buttons are synced to it.
    model_.Restart();
    ShowPage();
}

void CTutorialWnd::ReloadTexts()
{
    // Before CreateContent there is no start button to reskin, but the repaint below still
    // happens.
    if (start_) {
        start_->SetTextSkin(OrangeButtonLook(UiFontPoints(kStartPoints, true), kStartSize, true),
                            CViewLanguage::Text(Language::UiText::TutorialStart));
        PlaceStart();
    }
    // The pages are the new pack's pictures (the cache forgot the old ones).
    update();
}

void CTutorialWnd::PlaceStart()
{
    // Centred across the width at a fixed top: a 170-pixel-wide button gets x = (600 - 170) / 2 =
    // 215.
    start_->move((kSize.width() - start_->width()) / 2, kStartTop);
}

void CTutorialWnd::ShowPage()
{
    const CTutorialWndModel::Buttons buttons = model_.VisibleButtons();
    // Each control may not exist yet, for example when ShowPage runs before CreateContent.
    if (previous_)
        previous_->setVisible(buttons.previous);
    if (next_)
        next_->setVisible(buttons.next);
    if (start_)
        start_->setVisible(buttons.start);
    if (dots_) {
        dots_->SetCurrentPage(model_.Page());
        dots_->update();
    }
    update();
}

bool CTutorialWnd::CanChangePage(CPageControl*, int)
{
    // Any dot may be chosen; the model rejects nothing but a page that does not exist or the
    // current one.
    return true;
}

void CTutorialWnd::OnPageChanged(CPageControl*, int index)
{
    // ShowPage runs even when GoTo returns false (same page), which only costs a repaint.
    model_.GoTo(index);
    ShowPage();
}

bool CTutorialWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    // Page 3 asks for skin image kFirstTutorialPage + 3, at the screen's pixel ratio.
    const QImage page = SkinImage(kFirstTutorialPage + model_.Page(), devicePixelRatioF());
    if (!page.isNull()) {
        const QSize size = page.deviceIndependentSize().toSize();
        painter.drawImage(QPoint((client.width() - size.width()) / 2, (client.height() - size.height()) / 2), page);
    } else {
        painter.setFont(UiFont(kMissingPagePixels, true));
        painter.setPen(kMissingPageColour);
        // Page numbers are shown one-based: page 0 shows "1" and page 7 shows "8".
        painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, QString::number(model_.Page() + 1));
    }
    painter.setPen(kFrame);
    painter.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel outline inside the client rectangle.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    return true;
}

void CTutorialWnd::closeEvent(QCloseEvent* event)
{
    // Only the close and start buttons end the tutorial.
    event->ignore();
}

}  // namespace DarIdadod::View
