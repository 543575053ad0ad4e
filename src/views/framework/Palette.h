#pragma once

// The colours every window of the product shares. A view names its own
// colours only where one window alone uses them.

#include <QColor>

namespace DarIdadod::View::Palette {

inline const QColor kWhite(255, 255, 255);
inline const QColor kOrange(255, 119, 1);     // accents, counts, key bars
inline const QColor kBrown(82, 55, 56);       // caption bar and tab strip
inline const QColor kFrame(160, 145, 146);    // 1-pixel window borders
inline const QColor kTextDark(51, 51, 51);    // headings and body text
inline const QColor kTextGrey(102, 102, 102); // labels and hints

}  // namespace DarIdadod::View::Palette
