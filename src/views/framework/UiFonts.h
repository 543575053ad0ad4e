#pragma once

// The fonts every view draws with, by pixel height and weight, created once
// and kept until the language changes. A font's height is its cell height
// (ascent plus descent), so a 16-pixel font fits a 16-pixel line. The face
// is the language pack's; a pack switch clears the cache so that the next
// request takes the new face. Main thread only.

#include <QFont>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace DarIdadod::View {

// Points to pixels at 96 pixels per inch: points x 96 / 72.
constexpr int PointsToPixels(int points)
{
    return points * 96 / 72;
}

class CUiFonts {
public:
    // Gives the face name when the cache needs one (once per clear).
    using FaceSource = std::function<std::string()>;

    explicit CUiFonts(FaceSource faceSource);

    // The views' cache; its face comes from CViewLanguage.
    static CUiFonts& Shared();

    // The cached font of that cell height, bold (weight 700) or normal (400).
    QFont Font(int pixelHeight, bool bold);

    // Forgets every font and the face name (after a language switch).
    void Clear();

    // The cache key: the height in decimal and "b" for bold, "n" for normal.
    static std::string Key(int pixelHeight, bool bold);

    bool Contains(const std::string& key) const { return fonts_.count(key) != 0; }
    std::size_t Count() const { return fonts_.size(); }

private:
    static QFont Make(const std::string& face, int pixelHeight, bool bold);

    FaceSource faceSource_;
    std::optional<std::string> face_;
    std::map<std::string, QFont> fonts_;
};

// The shared cache's font (see CUiFonts::Font).
QFont UiFont(int pixelHeight, bool bold);
// The shared cache's font of a point size. The system chooses between two
// sizes by its version; on this desktop it is always the newer, larger one.
QFont UiFontPoints(int points, bool bold);
// After a language switch.
void ClearUiFonts();

}  // namespace DarIdadod::View
