/*
 * Shows the controller's diagnostic record as lines of blue text under a caption bar, with a
 * reload button and a two-pixel grey frame. Refresh copies the record from the handler into
 * record_. DrawView calls Refresh before every paint and then draws each entry of Lines() in the
 * rectangle LineRect gives for its index. The reload button calls Refresh and requests a repaint.
 * Closing only hides the window, after OnHideView, so the same instance can be shown again.
 */
#include "views/info/SWnd.h"

#include "views/framework/Palette.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewHandlers.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>

namespace DarIdadod::View {

namespace {

const QColor& kBackground = Palette::kWhite;
const QColor kLineColour(0, 0, 255);
const QColor kFrame(204, 204, 204);

constexpr int kReloadPoints = 16;

}  // namespace

CSWnd::CSWnd(ISWndHandler* handler) : handler_(handler)
{
    SetDragByBody(true);
}

CSWnd::~CSWnd() = default;

void CSWnd::CreateContent()
{
    caption_ = MakeView<CCaptionBarWnd>(CCaptionBarWnd::kCloseButton);
    // The caption bar is placed for the window's current size and carries the close button asked
    // for above.
    caption_->CreateBlock(*this, QString::fromLatin1(CCaptionBarWnd::kWindowName), CCaptionBarWnd::PlaceIn(size()));
    reload_ = std::make_unique<CxSkinButton>(this);
    reload_->setObjectName(QStringLiteral("SWnd Reload"));
    // Its label is the program's own: the diagnostic window is not translated.
    reload_->SetTextSkin(OrangeButtonLook(UiFontPoints(kReloadPoints, true), kReloadSize, true),
                         QStringLiteral("Reload"));
    // Centred across the width, with its bottom 20 pixels above the window's: a 40-pixel-high
    // button gets y = 300 - 20 - 40 = 240.
    reload_->move((kSize.width() - reload_->width()) / 2, kSize.height() - kReloadBottomGap - reload_->height());
    QObject::connect(reload_.get(), &QPushButton::clicked, this, [this] {
        Refresh();
        update();
    });
    reload_->show();
}

void CSWnd::DestroyContent()
{
    reload_.reset();
    caption_.reset();
}

void CSWnd::Refresh()
{
    // Without a handler, record_ keeps whatever it held before.
    if (handler_)
        handler_->GetStatusInfo(record_);
}

QRect CSWnd::LineRect(int index) const
{
    const int height = QFontMetrics(UiFont(kLinePixels, false)).height();
    return {kLinesLeft, kLinesTop + index * (height + kLineGap), kSize.width() - 2 * kLinesLeft, height};
}

bool CSWnd::DrawView(QPainter& painter, const QRect& client)
{
    // Each paint pulls a fresh record, so the lines are current even without pressing reload.
    Refresh();
    painter.fillRect(client, kBackground);
    const QFont font = UiFont(kLinePixels, false);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(kLineColour);
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QRect rect = LineRect(static_cast<int>(i));
        // A long text ends in an ellipsis rather than under the frame.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(QString::fromStdString(lines[i]), Qt::ElideRight, rect.width()));
    }
    const int w = client.width();
    const int h = client.height();
    // Four 2-pixel strips (top, bottom, left, right) make the frame; they are drawn after the text
    // so they stay on top of it.
    painter.fillRect(QRect(0, 0, w, kFrameWidth), kFrame);
    painter.fillRect(QRect(0, h - kFrameWidth, w, kFrameWidth), kFrame);
    painter.fillRect(QRect(0, 0, kFrameWidth, h), kFrame);
    painter.fillRect(QRect(w - kFrameWidth, 0, kFrameWidth, h), kFrame);
    return true;
}

void CSWnd::closeEvent(QCloseEvent* event)
{
    // The event is ignored so the widget is not closed. It is only hidden, and OnHideView runs
    // first because this path bypasses the normal hide path.
    OnHideView();
    hide();
    event->ignore();
}

}  // namespace DarIdadod::View
