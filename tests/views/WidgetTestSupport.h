#pragma once

// What the widget tests of the views share: one QApplication for the whole
// program (offscreen, in a home of its own), pictures of widgets, pixel
// look-ups, and the folder where each test leaves a PNG of what it drew for
// a person to look at.

#include "views/framework/SkinImageIds.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <string>

class QWidget;

namespace DarIdadod::Test {

// Creates the application on first use; it lives until the program ends.
void EnsureWidgetsApplication();

// The widget as it paints itself, one image pixel per logical pixel.
QImage Picture(QWidget& widget);

// Writes `image` as <artefact folder>/<name>.png.
void SaveArtefact(const QImage& image, const std::string& name);

// Whether some pixel inside `area` (the whole image when empty) has exactly
// this colour (alpha ignored).
bool HasColour(const QImage& image, const QColor& colour, QRect area = {});

// The smallest rectangle holding every pixel of this colour; empty when none.
QRect BoundsOfColour(const QImage& image, const QColor& colour);

// Whether every pixel of `area` has exactly this colour (alpha ignored).
bool Filled(const QImage& image, const QRect& area, const QColor& colour);

// Whether the area at `topLeft` looks exactly like the skin picture `id`
// drawn over `background`.
bool ShowsPicture(const QImage& image, QPoint topLeft, View::SkinImageId id, const QColor& background);

// "#rrggbb" of a pixel, for failure messages.
std::string ColourName(QRgb pixel);

}  // namespace DarIdadod::Test
