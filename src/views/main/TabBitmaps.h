#pragma once

// The pictures of the main window's four tab buttons, drawn at run time from
// the tab's label and its three icons: 110 by 80 pixels on the tab strip's
// colour, the 34 by 30 icon centred at the top (y 11), the label word-wrapped
// in the band from 46 to 80 in the bold 12-point tab font.
//
//   normal    label RGB(151,135,136), normal icon
//   down      label white, pressed icon
//   over      label RGB(186,175,175), hover icon
//   disabled  (the selected tab) label white, pressed icon

#include "views/framework/SkinButton.h"
#include "views/framework/SkinImageIds.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace DarIdadod::View {

struct TabSpec {
    int controlId;
    int labelText;
    SkinImageId normalIcon;
    SkinImageId hoverIcon;
    SkinImageId pressedIcon;
};

// Pairing, settings, help, about: control ids 1001 to 1004.
inline constexpr std::array kTabSpecs{
    TabSpec{1001, 112, SkinImageId::TabPairingNormal, SkinImageId::TabPairingHover, SkinImageId::TabPairingPressed},
    TabSpec{1002, 113, SkinImageId::TabSettingsNormal, SkinImageId::TabSettingsHover,
            SkinImageId::TabSettingsPressed},
    TabSpec{1003, 114, SkinImageId::TabHelpNormal, SkinImageId::TabHelpHover, SkinImageId::TabHelpPressed},
    TabSpec{1004, 115, SkinImageId::TabAboutNormal, SkinImageId::TabAboutHover, SkinImageId::TabAboutPressed},
};

inline constexpr QSize kTabSize{110, 80};
inline constexpr int kTabIconTop = 11;
inline constexpr int kTabLabelTop = 46;
inline constexpr int kTabPoints = 12;

inline const QColor kTabStripColour{82, 55, 56};
inline const QColor kTabLabelNormal{151, 135, 136};
inline const QColor kTabLabelHover{186, 175, 175};
inline const QColor kTabLabelSelected{255, 255, 255};

// Where the icon and the label band lie in a tab picture.
QRect TabIconRect(QSize iconSize);
QRect TabLabelBand();

// The four pictures of one tab with `label` (no focus picture: the focus
// shows as the button's cue).
ButtonSkin MakeTabSkin(const TabSpec& tab, const QString& label, double devicePixelRatio = 1.0);

}  // namespace DarIdadod::View
