/*
 * Builds button pictures and paints push buttons from them. A text look becomes three
 * MakeTextBitmap pictures that differ only in background, and the disabled picture reuses the
 * normal one. Picture buttons load theirs through SkinImage. CxSkinButton takes the size of its
 * normal picture and chooses one picture per state. It draws text() on top and tracks hovering
 * itself through the enter, leave, disable and hide events.
 */
#include "views/framework/SkinButton.h"

#include "views/framework/Palette.h"
#include "views/framework/SkinImages.h"
#include "views/framework/TextBitmap.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

namespace DarIdadod::View {

namespace {

QImage TextPicture(const TextButtonLook& look, const QColor& background, const QString& text, double ratio)
{
    TextBitmapSpec spec;
    spec.background = background;
    spec.textColour = look.text;
    spec.font = look.font;
    spec.text = text;
    spec.width = look.size.width();
    spec.height = look.size.height();
    spec.fit = look.fit;
    spec.padding = look.padding;
    spec.cornerRadius = look.cornerRadius;
    spec.devicePixelRatio = ratio;
    return MakeTextBitmap(spec);
}

QSize LogicalSize(const QImage& image)
{
    // deviceIndependentSize divides by the ratio: 200 x 80 at ratio 2 gives 100 x 40. A null image
    // gives an invalid QSize.
    return image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
}

}  // namespace

TextButtonLook OrangeButtonLook(const QFont& font, QSize size, bool fit)
{
    // The hover colour is lighter in every channel than the normal orange, the pressed colour
    // darker; the text is white.
    return TextButtonLook{Palette::kOrange, QColor(255, 159, 77), QColor(204, 95, 0), Qt::white, font, size, fit};
}

TextButtonLook GreyButtonLook(const QFont& font, QSize size, bool fit)
{
    // As with the orange look, hover is lighter and pressed darker, with grey text.
    return TextButtonLook{QColor(222, 222, 222), QColor(240, 240, 240), QColor(198, 198, 198),
                          Palette::kTextGrey, font, size, fit};
}

ButtonSkin MakeTextButtonSkin(const TextButtonLook& look, const QString& text, double devicePixelRatio)
{
    ButtonSkin skin;
    skin.normal = TextPicture(look, look.normal, text, devicePixelRatio);
    skin.over = TextPicture(look, look.hover, text, devicePixelRatio);
    skin.down = TextPicture(look, look.pressed, text, devicePixelRatio);
    skin.disabled = skin.normal;
    return skin;
}

CxSkinButton::CxSkinButton(QWidget* parent) : QPushButton(parent)
{
    // Tab and clicks both give focus, which the dotted focus frame relies on.
    setFocusPolicy(Qt::StrongFocus);
    // The pictures are the whole button; the parent shows through their
    // transparent corners.
    setFlat(true);
}

void CxSkinButton::SetSkin(const ButtonSkin& skin)
{
    skin_ = skin;
    if (!skin_.normal.isNull()) {
        // Without a normal picture the button keeps its current size.
        resize(LogicalSize(skin_.normal));
    }
    // Layouts re-read sizeHint, which follows the normal picture.
    updateGeometry();
    update();
}

void CxSkinButton::SetTextSkin(const TextButtonLook& look, const QString& text)
{
    // The label is baked into the pictures, not set as text(), so the accessible name carries it.
    setAccessibleName(text);
    // The pictures are made at the button's current pixel ratio.
    SetSkin(MakeTextButtonSkin(look, text, devicePixelRatioF()));
}

void CxSkinButton::SetHeldDown(bool held)
{
    if (heldDown_ != held) {
        heldDown_ = held;
        update();
    }
}

void CxSkinButton::SetTextColour(const QColor& colour)
{
    // Affects only text() drawn in paintEvent, not text baked into the pictures.
    textColour_ = colour;
    update();
}

QSize CxSkinButton::sizeHint() const
{
    return skin_.normal.isNull() ? QPushButton::sizeHint() : LogicalSize(skin_.normal);
}

const QImage& CxSkinButton::PictureForState() const
{
    // Disabled wins over every other state; a null disabled picture makes paintEvent fill with the
    // palette instead.
    if (!isEnabled()) {
        return skin_.disabled;
    }
    // SetHeldDown makes the button look pressed without the mouse. Without a down picture it falls
    // back to the normal one.
    if (isDown() || heldDown_) {
        return skin_.down.isNull() ? skin_.normal : skin_.down;
    }
    // Hover takes precedence over focus.
    if (hovered_ && !skin_.over.isNull()) {
        return skin_.over;
    }
    if (hasFocus() && !skin_.focus.isNull()) {
        return skin_.focus;
    }
    return skin_.normal;
}

void CxSkinButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect client = rect();
    const QImage& picture = PictureForState();
    if (!picture.isNull()) {
        painter.drawImage(QPoint(0, 0), picture);
    } else if (!isEnabled()) {
        // Only a disabled button without a picture gets a fill; an enabled one draws nothing
        // behind its text.
        painter.fillRect(client, palette().color(QPalette::Button));
    }

    const QString label = text();
    if (!label.isEmpty()) {
        painter.setFont(font());
        const int flags = Qt::AlignCenter | Qt::TextSingleLine;
        if (!isEnabled()) {
            // Embossed look: the kHighlight copy, shifted 1 pixel right and down, sits under the
            // kGreyText copy.
            painter.setPen(QColor::fromRgb(kHighlight));
            painter.drawText(client.translated(1, 1), flags, label);
            painter.setPen(QColor::fromRgb(kGreyText));
            painter.drawText(client, flags, label);
        } else if (isDown() || heldDown_) {
            painter.setPen(textColour_);
            // Pressed text shifts 1 pixel right and down.
            painter.drawText(client.translated(1, 1), flags, label);
        } else {
            painter.setPen(textColour_);
            painter.drawText(client, flags, label);
        }
    }

    // A button reached with the keyboard and without a focus picture shows a
    // dotted frame, so that Tab has something to show.
    if (hasFocus() && skin_.focus.isNull() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen pen(QColor(51, 51, 51));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A 100 x 30 button gets a frame from (2,2) with size 95 x 25, inside the edges.
        painter.drawRect(client.adjusted(2, 2, -3, -3));
    }
}

void CxSkinButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    // The base class runs after the hover state is updated.
    QPushButton::enterEvent(event);
}

void CxSkinButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent* event)
{
    // Outside dialogs Qt presses a push button with Space only; the views'
    // buttons take Enter and Return as well.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Only the keypad modifier is allowed, so keypad Enter counts but Ctrl+Return does not.
    // Auto-repeat is ignored, so holding the key clicks once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CxSkinButton::changeEvent(QEvent* event)
{
    // A disabled button is no longer under the pointer as far as its look
    // goes; nor is a hidden one.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // Re-enabling does not restore the flag; the next enter event does.
        hovered_ = false;
    }
    QPushButton::changeEvent(event);
}

void CxSkinButton::hideEvent(QHideEvent* event)
{
    hovered_ = false;
    QPushButton::hideEvent(event);
}

std::unique_ptr<CxSkinButton> MakePictureButton(QWidget* parent, const char* windowName, const char* accessibleName,
                                                SkinImageId normal, SkinImageId pressed, SkinImageId hover)
{
    auto button = std::make_unique<CxSkinButton>(parent);
    button->setObjectName(QString::fromLatin1(windowName));
    button->setAccessibleName(QString::fromLatin1(accessibleName));
    // Pictures load at the parent's ratio, or 1.0 without a parent.
    const double ratio = parent ? parent->devicePixelRatioF() : 1.0;
    ButtonSkin skin;
    skin.normal = SkinImage(normal, ratio);
    skin.down = SkinImage(pressed, ratio);
    // When the pressed or hover picture is null, PictureForState falls back to the normal one.
    skin.over = SkinImage(hover, ratio);
    button->SetSkin(skin);
    return button;
}

}  // namespace DarIdadod::View
