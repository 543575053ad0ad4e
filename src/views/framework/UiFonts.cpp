#include "views/framework/UiFonts.h"

#include "views/framework/ViewLanguage.h"

#include <QFontMetrics>

#include <algorithm>

namespace DarIdadod::View {

CUiFonts::CUiFonts(FaceSource faceSource) : faceSource_(std::move(faceSource))
{
}

CUiFonts& CUiFonts::Shared()
{
    static CUiFonts fonts(&CViewLanguage::FaceName);
    return fonts;
}

std::string CUiFonts::Key(int pixelHeight, bool bold)
{
    return std::to_string(pixelHeight) + (bold ? "b" : "n");
}

QFont CUiFonts::Font(int pixelHeight, bool bold)
{
    const std::string key = Key(pixelHeight, bold);
    if (const auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    if (!face_) {
        face_ = faceSource_ ? faceSource_() : std::string(CViewLanguage::kDefaultFaceName);
    }
    QFont font = Make(*face_, pixelHeight, bold);
    fonts_.emplace(key, font);
    return font;
}

void CUiFonts::Clear()
{
    fonts_.clear();
    face_.reset();
}

QFont CUiFonts::Make(const std::string& face, int pixelHeight, bool bold)
{
    QFont font(QString::fromStdString(face));
    // A face the desktop lacks falls back to a sans-serif one.
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Qt sizes the em square; the views lay out by cell height. Shrink the
    // em until ascent plus descent fits the height asked for.
    const int height = std::max(1, pixelHeight);
    int size = height;
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > height) {
        font.setPixelSize(--size);
    }
    return font;
}

QFont UiFont(int pixelHeight, bool bold)
{
    return CUiFonts::Shared().Font(pixelHeight, bold);
}

QFont UiFontPoints(int points, bool bold)
{
    return UiFont(PointsToPixels(points), bold);
}

void ClearUiFonts()
{
    CUiFonts::Shared().Clear();
}

}  // namespace DarIdadod::View
