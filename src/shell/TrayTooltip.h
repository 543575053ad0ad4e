#pragma once

// The tray icon's tooltip: the heading (text 104) and, when the PC has a
// name, "\r\n", the label (text 191), " : " and the name; at most 127
// characters, longer ones cut (never refused).

#include <QString>

namespace DarIdadod::Shell {

inline constexpr int kTrayTooltipLimit = 127;

QString TrayTooltip(const QString& heading, const QString& label, const QString& pcName);

}  // namespace DarIdadod::Shell
