#pragma once

// What the widget tests of the views share: one QApplication for the whole
// program (offscreen, in a home of its own), pictures of widgets, pixel
// look-ups, and the folder where each test leaves a PNG of what it drew for
// a person to look at.

#include <QColor>
#include <QImage>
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

// "#rrggbb" of a pixel, for failure messages.
std::string ColourName(QRgb pixel);

}  // namespace DarIdadod::Test
