#include "shell/TrayTooltip.h"

namespace DarIdadod::Shell {

QString TrayTooltip(const QString& heading, const QString& label, const QString& pcName)
{
    QString tooltip = heading;
    if (!pcName.isEmpty())
        tooltip += QStringLiteral("\r\n") + label + QStringLiteral(" : ") + pcName;
    if (tooltip.size() <= kTrayTooltipLimit)
        return tooltip;
    // Cut between characters, not inside a pair of UTF-16 units.
    qsizetype end = kTrayTooltipLimit;
    if (tooltip.at(end - 1).isHighSurrogate())
        --end;
    return tooltip.left(end);
}

}  // namespace DarIdadod::Shell
