#pragma once

// A text drawn centred on one line over a filled background: the picture of
// a text button. With `fit`, the picture grows to the text's width plus the
// padding on each side when the text would not fit; the caller reads the
// grown width from the image. With a corner radius, the corners outside the
// rounded background stay transparent.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace DarIdadod::View {

struct TextBitmapSpec {
    QColor background;
    QColor textColour;
    QFont font;
    QString text;
    int width = 0;
    int height = 0;
    bool fit = false;
    int padding = 0;       // each side, with `fit`
    int cornerRadius = 0;  // the views' text buttons use 2
    double devicePixelRatio = 1.0;
};

// The width the picture of `spec` gets (logical pixels).
int TextBitmapWidth(const TextBitmapSpec& spec);

// Null when the size is empty.
QImage MakeTextBitmap(const TextBitmapSpec& spec);

}  // namespace DarIdadod::View
