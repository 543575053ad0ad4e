/*
 * Builds and paints the about view from CAboutWndModel. Follow is subscribed to the model; on each
 * state change it shows or hides the update button and repaints. CreateContent reads the version
 * once from the handler and makes the update and store buttons. LayOut computes every rectangle
 * into layout_ on resize and on text reload, and DrawView paints only from layout_. A failed
 * update start is reported through failureNotice_ when one is set, otherwise through a message
 * box.
 */
#include "views/info/AboutWnd.h"

#include "language/UiText.h"
#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/prompts/MessageBox.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DarIdadod::View {

namespace {

using Language::UiText;
using State = CAboutWndModel::State;

const QColor& kBackground = Palette::kWhite;
const QColor& kTextColour = Palette::kTextGrey;
const QColor& kVersionColour = Palette::kOrange;

constexpr int kLinePoints = 16;
constexpr int kNotePoints = 12;

constexpr int kNoteFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont LineFont()
{
    return UiFontPoints(kLinePoints, false);
}

}  // namespace

CAboutWnd::CAboutWnd(IAboutWndHandler& handler) : handler_(handler), model_(handler)
{
    // Every SetState in the model, including the one OnShow makes, shows or hides the update
    // button and schedules a repaint.
    model_.SetListener([this] { Follow(); });
}

CAboutWnd::~CAboutWnd()
{
    // Drops the listener, which captures this, so the model cannot reach Follow once the view is
    // being destroyed.
    model_.SetListener({});
}

void CAboutWnd::CreateContent()
{
    version_ = QString::fromStdString(handler_.VersionText());
    update_ = std::make_unique<CxSkinButton>(this);
    update_->setObjectName(QStringLiteral("Application Update"));
    QObject::connect(update_.get(), &QPushButton::clicked, this, [this] { StartUpdate(); });
    // Shown only while an update is there to take.
    update_->hide();
    stores_ = std::make_unique<CStoreButtons>(*this);
    ReloadTexts();
}

void CAboutWnd::DestroyContent()
{
    stores_.reset();
    update_.reset();
}

void CAboutWnd::OnShowView()
{
    model_.OnShow();
}

void CAboutWnd::Follow()
{
    // update_ is null before CreateContent and after DestroyContent, but the model can still
    // change state at those times.
    if (update_)
        update_->setVisible(model_.ShowsUpdateButton());
    update();
}

void CAboutWnd::StartUpdate()
{
    if (model_.StartUpdate())
        return;
    const QString text = CViewLanguage::Text(UiText::UpdaterStartFailed);
    if (failureNotice_)
        failureNotice_(text);
    else
        ShowMessageBox(this, text, CViewLanguage::Text(UiText::ErrorTitle), 0);
}

QString CAboutWnd::StatusText() const
{
    switch (model_.CurrentState()) {
    case State::Checking:
        return CViewLanguage::Text(UiText::AboutChecking);
    case State::CheckFailed:
        return CViewLanguage::Text(UiText::AboutCheckFailed);
    case State::UpToDate:
        return CViewLanguage::Text(UiText::AboutUpToDate);
    case State::Unsupported:
        // This line does not come from the pack, so it is the same English line in every language.
        return QString::fromLatin1(kUnsupportedText);
    case State::UpdateAvailable:
        // The update button sits in the status row instead, so no text is drawn there.
        break;
    }
    return {};
}

void CAboutWnd::ReloadTexts()
{
    if (update_)
        update_->SetTextSkin(OrangeButtonLook(UiFontPoints(kLinePoints, true), kUpdateSize, true),
                             CViewLanguage::Text(UiText::AboutUpdate));
    // New texts have new widths, so the version line and the note height must be measured again.
    LayOut();
    update();
}

void CAboutWnd::resizeEvent(QResizeEvent* event)
{
    LayOut();
    IDarIdadodWnd::resizeEvent(event);
}

void CAboutWnd::LayOut()
{
    const int w = width();
    Layout layout;
    const QSize logo = SkinImage(SkinImageId::AboutLogo).size();
    // For a 600-pixel view and a 200-pixel logo, the logo's left edge is (600 - 200) / 2 = 200.
    layout.logo = QRect(QPoint((w - logo.width()) / 2, kLogoTop), logo);

    // "Version" and the version, centred together as one line.
    const QFontMetrics line(LineFont());
    const int labelWidth = line.horizontalAdvance(CViewLanguage::Text(UiText::AboutVersion));
    const int numberWidth = line.horizontalAdvance(version_);
    // bottom() is the last pixel row, so + 1 gives the first row below it. Every row further down
    // follows the same pattern.
    const int versionTop = layout.logo.bottom() + 1 + kLineGap;
    // With w = 600, a 60-pixel label and a 40-pixel number, the line starts at (600 - 103) / 2 =
    // 248. The number then starts at 248 + 60 + 3 = 311.
    const int versionLeft = (w - (labelWidth + kVersionGap + numberWidth)) / 2;
    layout.versionLabel = QRect(versionLeft, versionTop, labelWidth, line.height());
    layout.versionNumber = QRect(layout.versionLabel.right() + 1 + kVersionGap, versionTop, numberWidth, line.height());

    // The status line and the update button take turns in one row.
    const QSize button = update_ ? update_->size() : kUpdateSize;
    // The row fits whichever is taller, the text line or the button. Swapping between them
    // therefore never moves the rows beneath.
    const int rowHeight = std::max(button.height(), line.height());
    layout.statusRow = QRect(0, layout.versionLabel.bottom() + 1 + kLineGap, w, rowHeight);
    if (update_)
        update_->move((w - button.width()) / 2, layout.statusRow.top() + (rowHeight - button.height()) / 2);

    const int storesTop = layout.statusRow.bottom() + 1 + kStoreGap;
    // Without store buttons, an empty rectangle at storesTop still lets the note's position be
    // computed the same way.
    layout.stores = stores_ ? stores_->PlaceCentred(w, storesTop) : QRect(0, storesTop, 0, 0);

    const QFontMetrics note(UiFontPoints(kNotePoints, false));
    const int noteTop = layout.stores.bottom() + 1 + kNoteGap;
    const int noteWidth = std::max(0, w - 2 * kNoteInset);
    // A 65536-pixel-high box lets boundingRect report the note's full wrapped height rather than a
    // clipped one.
    const QRect noteBounds =
        note.boundingRect(QRect(kNoteInset, noteTop, noteWidth, 1 << 16), kNoteFlags, CViewLanguage::Text(UiText::AboutGetApp));
    layout.note = QRect(kNoteInset, noteTop, noteWidth, noteBounds.height());
    layout_ = layout;
}

bool CAboutWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kBackground);
    painter.drawImage(layout_.logo.topLeft(), SkinImage(SkinImageId::AboutLogo, devicePixelRatioF()));

    painter.setFont(LineFont());
    painter.setPen(kTextColour);
    painter.drawText(layout_.versionLabel, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     CViewLanguage::Text(UiText::AboutVersion));
    painter.setPen(kVersionColour);
    painter.drawText(layout_.versionNumber, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, version_);

    // The status text is empty while the update button shows, so nothing is drawn beneath the
    // button.
    if (const QString status = StatusText(); !status.isEmpty()) {
        painter.setPen(kTextColour);
        painter.drawText(layout_.statusRow, Qt::AlignCenter | Qt::TextSingleLine, status);
    }

    painter.setFont(UiFontPoints(kNotePoints, false));
    painter.setPen(kTextColour);
    painter.drawText(layout_.note, kNoteFlags, CViewLanguage::Text(UiText::AboutGetApp));
    return true;
}

}  // namespace DarIdadod::View
