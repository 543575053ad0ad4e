/*
 * Turns colour markup into lines of coloured runs and renders them into a centred image;
 * FormatMarkupColour writes colours in the form ReadColour accepts. ParseColorMarkup walks the
 * tags left to right, carrying the current colour across tags and lines. RenderColorMarkup
 * measures every line before painting, so it can size the image and centre each line.
 */
#include "views/framework/ColorMarkup.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace DarIdadod::View {

namespace {

// The value of a hex digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "0xRRGGBB"; anything else is black.
QRgb ReadColour(std::string value)
{
    // Quotes are dropped first, so color='0x336699' and color=0x336699 read alike, giving 51, 102
    // and 153.
    std::erase(value, '\'');
    // Only "0x" with a lowercase x followed by exactly six digits passes; "0X336699" or "0x369"
    // give black.
    if (value.size() != 8 || value.compare(0, 2, "0x") != 0) {
        return qRgb(0, 0, 0);
    }
    int channels[3] = {};
    for (int channel = 0; channel < 3; ++channel) {
        const int high = HexDigit(value[2 + channel * 2]);
        const int low = HexDigit(value[3 + channel * 2]);
        if (high < 0 || low < 0) {
            return qRgb(0, 0, 0);
        }
        channels[channel] = high * 16 + low;
    }
    return qRgb(channels[0], channels[1], channels[2]);
}

// The colour attribute of a tag's attribute text ("color='0x336699' x=1"),
// when it has one.
std::optional<QRgb> ColourAttribute(std::string_view attributes)
{
    std::optional<QRgb> colour;
    std::size_t position = 0;
    while (position < attributes.size()) {
        // Attributes are split on single spaces, and the last color attribute wins; stepping past
        // the end stops the loop.
        const std::size_t end = std::min(attributes.find(' ', position), attributes.size());
        const std::string_view attribute = attributes.substr(position, end - position);
        position = end + 1;
        const std::size_t equals = attribute.find('=');
        if (equals != std::string_view::npos && attribute.substr(0, equals) == "color") {
            colour = ReadColour(std::string(attribute.substr(equals + 1)));
        }
    }
    return colour;
}

}  // namespace

std::string FormatMarkupColour(int red, int green, int blue)
{
    char text[16];
    // Masking keeps each channel to two digits: 255, 119 and 1 give "0xff7701".
    std::snprintf(text, sizeof text, "0x%02x%02x%02x", red & 0xff, green & 0xff, blue & 0xff);
    return text;
}

std::vector<ColorFormLine> ParseColorMarkup(std::string_view markup)
{
    std::vector<ColorFormLine> lines;
    ColorFormLine line;
    QRgb colour = qRgb(0, 0, 0);

    // Text before the first tag belongs to no tag and is dropped.
    std::size_t open = markup.find('<');
    while (open != std::string_view::npos) {
        const std::size_t close = markup.find('>', open + 1);
        if (close == std::string_view::npos) {
            break;  // an unfinished tag ends the text
        }
        const std::string_view tag = markup.substr(open + 1, close - open - 1);
        const std::size_t next = markup.find('<', close + 1);
        const std::string_view text =
            markup.substr(close + 1, (next == std::string_view::npos ? markup.size() : next) - close - 1);

        const std::size_t nameEnd = std::min(tag.find(' '), tag.size());
        const std::string_view name = tag.substr(0, nameEnd);
        if (name == "text") {
            // A tag without a color attribute keeps the current colour, which carries across <ln>
            // too; a malformed value sets black.
            if (const auto given = ColourAttribute(tag.substr(std::min(nameEnd + 1, tag.size())))) {
                colour = *given;
            }
            if (!text.empty()) {
                line.push_back(_ColorFormItem{colour, std::string(text)});
            }
        } else if (name == "ln") {
            // An <ln> on an empty line adds nothing, so repeated <ln> tags never make blank lines.
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
        }
        // Unknown tags reach here without adding a run, so their text is skipped.
        open = next;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

QImage RenderColorMarkup(const std::vector<ColorFormLine>& lines, const QFont& font, double devicePixelRatio)
{
    if (lines.empty()) {
        return {};
    }
    const QFontMetrics metrics(font);
    std::vector<int> widths;
    int widest = 0;
    for (const ColorFormLine& line : lines) {
        int width = 0;
        for (const _ColorFormItem& run : line) {
            width += metrics.horizontalAdvance(QString::fromStdString(run.text));
        }
        widths.push_back(width);
        widest = std::max(widest, width);
    }
    const int lineHeight = metrics.height();
    // Lines made only of zero-width runs give a null image, just as no lines do.
    if (widest <= 0 || lineHeight <= 0) {
        return {};
    }
    const int height = lineHeight * static_cast<int>(lines.size());

    // A ratio of zero or less counts as 1. The pixel size is the logical size times the ratio,
    // rounded up: 101 wide at 1.5 gives 152 pixels.
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    QImage image(static_cast<int>(std::ceil(widest * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        int x = (widest - widths[index]) / 2;
        // Line i's baseline sits i line heights down plus the ascent, so lines stack without
        // overlapping.
        const int baseline = static_cast<int>(index) * lineHeight + metrics.ascent();
        for (const _ColorFormItem& run : lines[index]) {
            const QString text = QString::fromStdString(run.text);
            painter.setPen(QColor::fromRgb(run.colour));
            painter.drawText(QPoint(x, baseline), text);
            x += metrics.horizontalAdvance(text);
        }
    }
    return image;
}

QImage MakeColorMarkupBitmap(std::string_view markup, const QFont& font, double devicePixelRatio)
{
    return RenderColorMarkup(ParseColorMarkup(markup), font, devicePixelRatio);
}

}  // namespace DarIdadod::View
