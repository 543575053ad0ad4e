/*
 * A QComboBox that paints its closed face from up to three pictures and its list items through a
 * private delegate. Hover, mouse-down and popup flags choose the face picture and trigger
 * repaints. The delegate first offers each item to the owner's DrawComboItem. When the owner
 * declines, it draws the item itself with the combo's font and colour constants.
 */
#include "views/framework/ImageComboBox.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace DarIdadod::View {

class CImageComboBox::ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(CImageComboBox& combo) : combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Each list item is made exactly as tall as the closed control.
        size.setHeight(combo_.height());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QVariant data = index.data(Qt::UserRole);
        // The painter is saved and clipped around the owner's call, so owner drawing cannot spill
        // outside the item or change later painting.
        painter->save();
        painter->setClipRect(option.rect);
        const bool drawnByOwner =
            combo_.owner_ != nullptr && combo_.owner_->DrawComboItem(*painter, option.rect, text, data);
        painter->restore();
        if (drawnByOwner) {
            return;
        }
        // Both the selected row and the row under the mouse get the highlight fill.
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        painter->fillRect(option.rect, highlighted ? QColor::fromRgb(kHighlight) : QColor(Qt::white));
        painter->setFont(combo_.font());
        // Only the combo's current item gets the selected text colour, whatever row is
        // highlighted.
        painter->setPen(QColor::fromRgb(index.row() == combo_.currentIndex() ? kSelectedText : kOtherText));
        painter->drawText(option.rect.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
    }

private:
    CImageComboBox& combo_;
};

CImageComboBox::CImageComboBox(QWidget* parent)
    : QComboBox(parent), delegate_(std::make_unique<ItemDelegate>(*this))
{
    // The delegate is owned by delegate_; setItemDelegate does not take ownership.
    setItemDelegate(delegate_.get());
    setFocusPolicy(Qt::StrongFocus);
}

// The list view watches its delegate through a guarded pointer, so ours may
// go before the view does.
CImageComboBox::~CImageComboBox() = default;

void CImageComboBox::SetImages(const QImage& normal, const QImage& hover, const QImage& pressed)
{
    normal_ = normal;
    hover_ = hover;
    pressed_ = pressed;
    if (!normal_.isNull()) {
        // Only a non-null normal picture fixes the size; the hover and pressed pictures are
        // assumed to match it.
        setFixedSize(normal_.deviceIndependentSize().toSize());
    }
    update();
}

const QImage& CImageComboBox::PictureForState() const
{
    // The pressed picture wins while the popup is open or the button is down, then hover, then
    // normal; a missing picture falls through to the next.
    if ((popupShown_ || mouseDown_) && !pressed_.isNull()) {
        return pressed_;
    }
    if (hovered_ && !hover_.isNull()) {
        return hover_;
    }
    return normal_;
}

void CImageComboBox::paintEvent(QPaintEvent* event)
{
    // Without a normal picture the standard Qt face is drawn instead.
    if (normal_.isNull()) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), PictureForState());
    painter.setFont(font());
    painter.setPen(QColor::fromRgb(kClosedText));
    // For a 200-pixel-wide control the text runs from x = 10 to x = 168, leaving the arrow's 32
    // pixels clear.
    const QRect textArea = rect().adjusted(kTextInset, 0, -kArrowWidth, 0);
    painter.setClipRect(textArea);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Clipping is turned off so the focus frame can extend beyond the text area.
        painter.setClipping(false);
        QPen pen(QColor::fromRgb(kClosedText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(3, 3, -kArrowWidth, -4));
    }
}

void CImageComboBox::showPopup()
{
    // The flag is set before the popup opens, so the pressed picture shows while the list is up.
    popupShown_ = true;
    update();
    QComboBox::showPopup();
}

void CImageComboBox::hidePopup()
{
    QComboBox::hidePopup();
    popupShown_ = false;
    // The release that ends the list may not reach the control, so mouseDown_ is cleared here too.
    mouseDown_ = false;
    update();
}

void CImageComboBox::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QComboBox::enterEvent(event);
}

void CImageComboBox::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QComboBox::leaveEvent(event);
}

void CImageComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        mouseDown_ = true;
        update();
    }
    QComboBox::mousePressEvent(event);
}

void CImageComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    mouseDown_ = false;
    update();
    QComboBox::mouseReleaseEvent(event);
}

}  // namespace DarIdadod::View
