#pragma once

// Where the main window appears the first time it is shown: at the position
// stored when it was last closed, when both its top-left corner and the point
// 10 pixels inside its top-right corner lie on an attached screen; otherwise
// (never stored, or a screen that has gone) centred on the primary screen,
// moved by the edition's offset.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace DarIdadod::View {

// Centred on `primary`, moved by the edition's offset; a coordinate that
// falls before the screen's start or beyond its size becomes the screen's
// start.
QPoint CentredMainWindowPos(const QRect& primary, QSize window, QPoint editionOffset = {});

// `stored` when it is usable on `screens`, else the centred position moved
// by the edition's offset.
QPoint MainWindowPos(std::optional<QPoint> stored, QSize window, const QList<QRect>& screens, const QRect& primary,
                     QPoint editionOffset = {});

}  // namespace DarIdadod::View
