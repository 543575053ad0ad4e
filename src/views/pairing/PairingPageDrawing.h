#pragma once

// What the pairing pages draw alike: the PC name above the illustration,
// the illustration itself, and word-wrapped texts measured before drawing.

#include "views/framework/Palette.h"
#include "views/framework/SkinImageIds.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace DarIdadod::View::PairingDrawing {

inline const QColor& kWhite = Palette::kWhite;
inline const QColor& kDark = Palette::kTextDark;
inline const QColor& kOrange = Palette::kOrange;
// The band the PC name sits on (bottom-aligned), and the illustration's top.
inline constexpr int kNameBandTop = 67;
inline constexpr int kIllustrationTop = 95;
// The name is centred on this point right of the illustration's left edge.
inline constexpr int kNameCentre = 122;
inline constexpr int kNamePoints = 16;
inline constexpr int kTextPoints = 16;
inline constexpr int kButtonPoints = 16;
inline constexpr int kTextGap = 10;
inline constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The illustration centred horizontally in a page `width` wide, top at y = 95.
QRect IllustrationRect(int width, SkinImageId illustration);
// The height `text` takes word-wrapped in `width` (one line at least).
int WrappedHeight(const QFont& font, const QString& text, int width);
// The PC name and the illustration below it.
void DrawNameAndIllustration(QPainter& painter, int width, const QString& pcName, SkinImageId illustration,
                             double devicePixelRatio);

}  // namespace DarIdadod::View::PairingDrawing
