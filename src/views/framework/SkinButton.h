#pragma once

// CxSkinButton: a push button drawn from up to five pictures (normal, down,
// over, disabled, focus) with its text, if any, centred on one line.
//
//   disabled  the disabled picture (or the button face colour); the text
//             once offset by one pixel in the highlight colour, once in grey
//   pressed   the down picture (pressed by the user or held down by its
//             owner); the text offset by one pixel
//   otherwise the over picture while the pointer is over the button, else
//             the focus picture when focused and present, else the normal
//
// The views' text buttons carry their label in the pictures (see
// MakeTextButtonSkin); their text stays empty and the label is the
// accessible name. Tab reaches the button; Space, Enter and Return press it.

#include "views/framework/SkinImageIds.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPushButton>
#include <QSize>
#include <QString>

#include <memory>

namespace DarIdadod::View {

// A null picture is absent.
struct ButtonSkin {
    QImage normal = {};
    QImage down = {};
    QImage over = {};
    QImage disabled = {};
    QImage focus = {};
};

// A text button's look: background colours per state, text colour, font and
// size (grown to the text plus `padding` on each side with `fit`).
struct TextButtonLook {
    QColor normal;
    QColor hover;
    QColor pressed;
    QColor text;
    QFont font;
    QSize size;
    bool fit = false;
    int padding = 5;
    int cornerRadius = 2;
};

// The orange buttons (request, retry, disconnect, start, update, reload):
// RGB(255,119,1), hover RGB(255,159,77), pressed RGB(204,95,0), white text.
TextButtonLook OrangeButtonLook(const QFont& font, QSize size, bool fit);
// The grey buttons (cancel): RGB(222,222,222), hover RGB(240,240,240),
// pressed RGB(198,198,198), text RGB(102,102,102).
TextButtonLook GreyButtonLook(const QFont& font, QSize size, bool fit);

// The five pictures of a text button: the normal one also serves as the
// focus picture (the focus shows as a cue instead) and the disabled one.
ButtonSkin MakeTextButtonSkin(const TextButtonLook& look, const QString& text, double devicePixelRatio = 1.0);

class CxSkinButton : public QPushButton {
public:
    // The disabled text's two colours.
    static constexpr QRgb kHighlight = 0xffffffff;
    static constexpr QRgb kGreyText = 0xff6d6d6d;  // RGB(109,109,109)

    explicit CxSkinButton(QWidget* parent = nullptr);

    // Takes the pictures (a null one is absent) and resizes the button to the
    // normal picture.
    void SetSkin(const ButtonSkin& skin);
    // A text button: the pictures from `look` with `text`, sized to them;
    // `text` becomes the accessible name.
    void SetTextSkin(const TextButtonLook& look, const QString& text);
    const ButtonSkin& Skin() const { return skin_; }

    // The owner keeps the button in its pressed look (or releases it).
    void SetHeldDown(bool held);
    bool IsHeldDown() const { return heldDown_; }

    // The colour of the button's own text (black by default).
    void SetTextColour(const QColor& colour);

    bool IsHovered() const { return hovered_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QImage& PictureForState() const;

    ButtonSkin skin_;
    QColor textColour_ = Qt::black;
    bool heldDown_ = false;
    bool hovered_ = false;
};

// A button of three skin pictures (normal, pressed, hover) at the parent's
// pixel ratio, named in the window tree and for accessibility. Hidden until
// its owner shows it.
std::unique_ptr<CxSkinButton> MakePictureButton(QWidget* parent, const char* windowName, const char* accessibleName,
                                                SkinImageId normal, SkinImageId pressed, SkinImageId hover);

}  // namespace DarIdadod::View
