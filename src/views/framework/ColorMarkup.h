#pragma once

// Colour markup: a text made of tags, each followed by the text up to the
// next tag. <text color='0xRRGGBB'> starts a coloured run (without a colour
// it keeps the colour of the run before it, black for the first), <ln> ends
// a line, any other tag is skipped with its text. Language texts use it to
// colour parts of a sentence.
//
//   <text color='0x666666'>Type the key <text color='0xff7701'>on your phone<ln><text>within the time shown

#include <QFont>
#include <QImage>
#include <QRgb>

#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::View {

// One coloured run.
struct _ColorFormItem {
    QRgb colour = qRgb(0, 0, 0);
    std::string text;  // UTF-8

    bool operator==(const _ColorFormItem&) const = default;
};
using ColorFormLine = std::vector<_ColorFormItem>;

// The grey the views colour their markup with: red, green and blue 102.
inline constexpr int kMarkupGrey = 102;

// "0x%02x%02x%02x" of red, green and blue (each 0 to 255).
std::string FormatMarkupColour(int red, int green, int blue);

// The lines of a markup text; a line holds at least one run, a run a
// non-empty text.
std::vector<ColorFormLine> ParseColorMarkup(std::string_view markup);

// Every line centred in a picture as wide as the widest line and as high as
// the line count times the tallest line, on white. Null when there are no
// lines. Runs draw left to right, each in its colour.
QImage RenderColorMarkup(const std::vector<ColorFormLine>& lines, const QFont& font,
                         double devicePixelRatio = 1.0);

// Parse and render.
QImage MakeColorMarkupBitmap(std::string_view markup, const QFont& font, double devicePixelRatio = 1.0);

}  // namespace DarIdadod::View
