/*
 * Maps each skin picture's fixed numeric id to the logical size it is drawn at, and tells which
 * ids belong to the language pack instead. FindSkinImage walks kSkinImages, which a compile-time
 * check keeps in strictly ascending id order, so a search can stop at the first larger id.
 * CSkinImages::Image asks FindSkinImage first and, only when that finds nothing, IsPackPicture; a
 * pack id given a row here would be rendered from the skin resources at the table's size instead
 * of from the pack.
 */
#pragma once

// Every skin picture the views draw, by the numeric id the windows know it
// by, with the pixel size it is drawn at. The artwork is one SVG per id in
// resources/skin/<id>.svg (docs/skin.md); CSkinImages renders it at the size
// given here, so this table, not the SVG, decides how large a picture is.
//
// The pictures of a language pack (tutorial pages, promotion picture) are not
// skin: they come with the pack and have the size the pack gives them.

#include <array>
#include <cstddef>
#include <string_view>

namespace DarIdadod::View {

// The values are part of the resource names: CSkinImages::Image looks for ":/skin/" plus the
// decimal value plus ".svg", so renumbering an entry makes its picture come out null unless the
// SVG is renamed to match.
enum class SkinImageId : int {
    AppIcon = 128,
    // The numbers are not contiguous; a gap such as 158, between the two check box ids, names no
    // picture, and FindSkinImage returns nullptr for it.
    CheckBoxUnchecked = 157,
    CheckBoxChecked = 159,
    CaptionCloseNormal = 161,
    CaptionCloseHover = 162,
    CaptionClosePressed = 163,
    MessageCloseNormal = 164,
    MessageCloseHover = 165,
    MessageClosePressed = 166,
    HelpArrowNormal = 173,
    HelpArrowHover = 174,
    HelpArrowPressed = 175,
    TabHelpNormal = 176,
    TabHelpHover = 177,
    TabHelpPressed = 178,
    TabAboutNormal = 179,
    TabAboutHover = 180,
    TabAboutPressed = 181,
    TabPairingNormal = 182,
    TabPairingHover = 183,
    TabPairingPressed = 184,
    CaptionMinimiseNormal = 185,
    CaptionMinimiseHover = 186,
    CaptionMinimisePressed = 187,
    RadioUnselected = 188,
    RadioSelected = 190,
    TabSettingsNormal = 192,
    TabSettingsHover = 193,
    TabSettingsPressed = 194,
    HelpHomePage = 195,
    HelpHomePagePressed = 196,
    HintMark = 197,
    StatusDisconnected = 198,
    StatusConnected = 199,
    HelpUsage = 200,
    HelpUsagePressed = 201,
    StatusPhone = 202,
    Clock = 203,
    HelpTutorial = 204,
    HelpTutorialPressed = 205,
    PairingWaiting = 206,
    PairingConnected = 207,
    AboutLogo = 208,
    CaptionLogo = 209,
    BrowseNormal = 210,
    BrowseHover = 211,
    BrowsePressed = 212,
    // The ten digit keys are consecutive, so KeyDigit0 plus a digit's value gives that digit's
    // key: 213 + 7 = 220, which is KeyDigit7.
    KeyDigit0 = 213,
    KeyDigit1 = 214,
    KeyDigit2 = 215,
    KeyDigit3 = 216,
    KeyDigit4 = 217,
    KeyDigit5 = 218,
    KeyDigit6 = 219,
    KeyDigit7 = 220,
    KeyDigit8 = 221,
    KeyDigit9 = 222,
    KeyStar = 223,
    KeyOther = 224,
    // Within a group the order of the three states is not fixed (here Normal, Pressed, Hover; the
    // Bar entries run Pressed, Hover, Normal), so pick a state by its name, never by an offset
    // from the Normal id.
    TutorialCloseNormal = 240,
    TutorialClosePressed = 241,
    TutorialCloseHover = 242,
    TutorialNextNormal = 243,
    TutorialNextPressed = 244,
    TutorialNextHover = 245,
    TutorialPrevNormal = 246,
    TutorialPrevPressed = 247,
    TutorialPrevHover = 248,
    SecondStoreNormal = 258,
    SecondStorePressed = 259,
    SecondStoreHover = 260,
    FirstStoreNormal = 261,
    FirstStorePressed = 262,
    FirstStoreHover = 263,
    ComboNormal = 264,
    ComboHover = 265,
    ComboPressed = 266,
    BarSecondStorePressed = 267,
    BarSecondStoreHover = 268,
    BarSecondStoreNormal = 269,
    BarFirstStorePressed = 270,
    BarFirstStoreHover = 271,
    BarFirstStoreNormal = 272,
    // The highest skin id; 274, just above it, is the pack's promotion picture and stays out of
    // this enum and the table because IsPackPicture handles it.
    PromotionBarApp = 273,
};

// One row of kSkinImages: the id, the logical size its SVG is rendered to, and the enumerator's
// name as text.
struct SkinImageInfo {
    SkinImageId id;
    // Logical pixels; CSkinImages::Render multiplies width and height by the device pixel ratio
    // and rounds, so the 22 x 22 caption buttons become 33 x 33 device pixels at ratio 1.5.
    int width;
    int height;
    std::string_view name;
};

// In ascending id order (checked below), so that a look-up can stop early.
inline constexpr std::array kSkinImages{
    SkinImageInfo{SkinImageId::AppIcon, 64, 64, "AppIcon"},
    SkinImageInfo{SkinImageId::CheckBoxUnchecked, 18, 18, "CheckBoxUnchecked"},
    SkinImageInfo{SkinImageId::CheckBoxChecked, 18, 18, "CheckBoxChecked"},
    SkinImageInfo{SkinImageId::CaptionCloseNormal, 22, 22, "CaptionCloseNormal"},
    SkinImageInfo{SkinImageId::CaptionCloseHover, 22, 22, "CaptionCloseHover"},
    SkinImageInfo{SkinImageId::CaptionClosePressed, 22, 22, "CaptionClosePressed"},
    SkinImageInfo{SkinImageId::MessageCloseNormal, 22, 22, "MessageCloseNormal"},
    SkinImageInfo{SkinImageId::MessageCloseHover, 22, 22, "MessageCloseHover"},
    SkinImageInfo{SkinImageId::MessageClosePressed, 22, 22, "MessageClosePressed"},
    SkinImageInfo{SkinImageId::HelpArrowNormal, 32, 32, "HelpArrowNormal"},
    SkinImageInfo{SkinImageId::HelpArrowHover, 32, 32, "HelpArrowHover"},
    SkinImageInfo{SkinImageId::HelpArrowPressed, 32, 32, "HelpArrowPressed"},
    SkinImageInfo{SkinImageId::TabHelpNormal, 34, 30, "TabHelpNormal"},
    SkinImageInfo{SkinImageId::TabHelpHover, 34, 30, "TabHelpHover"},
    SkinImageInfo{SkinImageId::TabHelpPressed, 34, 30, "TabHelpPressed"},
    SkinImageInfo{SkinImageId::TabAboutNormal, 34, 30, "TabAboutNormal"},
    SkinImageInfo{SkinImageId::TabAboutHover, 34, 30, "TabAboutHover"},
    SkinImageInfo{SkinImageId::TabAboutPressed, 34, 30, "TabAboutPressed"},
    SkinImageInfo{SkinImageId::TabPairingNormal, 34, 30, "TabPairingNormal"},
    SkinImageInfo{SkinImageId::TabPairingHover, 34, 30, "TabPairingHover"},
    SkinImageInfo{SkinImageId::TabPairingPressed, 34, 30, "TabPairingPressed"},
    SkinImageInfo{SkinImageId::CaptionMinimiseNormal, 22, 22, "CaptionMinimiseNormal"},
    SkinImageInfo{SkinImageId::CaptionMinimiseHover, 22, 22, "CaptionMinimiseHover"},
    SkinImageInfo{SkinImageId::CaptionMinimisePressed, 22, 22, "CaptionMinimisePressed"},
    SkinImageInfo{SkinImageId::RadioUnselected, 18, 18, "RadioUnselected"},
    SkinImageInfo{SkinImageId::RadioSelected, 18, 18, "RadioSelected"},
    SkinImageInfo{SkinImageId::TabSettingsNormal, 34, 30, "TabSettingsNormal"},
    SkinImageInfo{SkinImageId::TabSettingsHover, 34, 30, "TabSettingsHover"},
    SkinImageInfo{SkinImageId::TabSettingsPressed, 34, 30, "TabSettingsPressed"},
    SkinImageInfo{SkinImageId::HelpHomePage, 96, 96, "HelpHomePage"},
    SkinImageInfo{SkinImageId::HelpHomePagePressed, 96, 96, "HelpHomePagePressed"},
    SkinImageInfo{SkinImageId::HintMark, 14, 14, "HintMark"},
    SkinImageInfo{SkinImageId::StatusDisconnected, 16, 16, "StatusDisconnected"},
    SkinImageInfo{SkinImageId::StatusConnected, 16, 16, "StatusConnected"},
    SkinImageInfo{SkinImageId::HelpUsage, 96, 96, "HelpUsage"},
    SkinImageInfo{SkinImageId::HelpUsagePressed, 96, 96, "HelpUsagePressed"},
    SkinImageInfo{SkinImageId::StatusPhone, 16, 16, "StatusPhone"},
    SkinImageInfo{SkinImageId::Clock, 24, 24, "Clock"},
    SkinImageInfo{SkinImageId::HelpTutorial, 96, 96, "HelpTutorial"},
    SkinImageInfo{SkinImageId::HelpTutorialPressed, 96, 96, "HelpTutorialPressed"},
    SkinImageInfo{SkinImageId::PairingWaiting, 400, 160, "PairingWaiting"},
    SkinImageInfo{SkinImageId::PairingConnected, 400, 160, "PairingConnected"},
    SkinImageInfo{SkinImageId::AboutLogo, 120, 120, "AboutLogo"},
    SkinImageInfo{SkinImageId::CaptionLogo, 22, 22, "CaptionLogo"},
    SkinImageInfo{SkinImageId::BrowseNormal, 32, 24, "BrowseNormal"},
    SkinImageInfo{SkinImageId::BrowseHover, 32, 24, "BrowseHover"},
    SkinImageInfo{SkinImageId::BrowsePressed, 32, 24, "BrowsePressed"},
    SkinImageInfo{SkinImageId::KeyDigit0, 90, 94, "KeyDigit0"},
    SkinImageInfo{SkinImageId::KeyDigit1, 90, 94, "KeyDigit1"},
    SkinImageInfo{SkinImageId::KeyDigit2, 90, 94, "KeyDigit2"},
    SkinImageInfo{SkinImageId::KeyDigit3, 90, 94, "KeyDigit3"},
    SkinImageInfo{SkinImageId::KeyDigit4, 90, 94, "KeyDigit4"},
    SkinImageInfo{SkinImageId::KeyDigit5, 90, 94, "KeyDigit5"},
    SkinImageInfo{SkinImageId::KeyDigit6, 90, 94, "KeyDigit6"},
    SkinImageInfo{SkinImageId::KeyDigit7, 90, 94, "KeyDigit7"},
    SkinImageInfo{SkinImageId::KeyDigit8, 90, 94, "KeyDigit8"},
    SkinImageInfo{SkinImageId::KeyDigit9, 90, 94, "KeyDigit9"},
    SkinImageInfo{SkinImageId::KeyStar, 90, 94, "KeyStar"},
    SkinImageInfo{SkinImageId::KeyOther, 90, 94, "KeyOther"},
    SkinImageInfo{SkinImageId::TutorialCloseNormal, 36, 36, "TutorialCloseNormal"},
    SkinImageInfo{SkinImageId::TutorialClosePressed, 36, 36, "TutorialClosePressed"},
    SkinImageInfo{SkinImageId::TutorialCloseHover, 36, 36, "TutorialCloseHover"},
    SkinImageInfo{SkinImageId::TutorialNextNormal, 36, 72, "TutorialNextNormal"},
    SkinImageInfo{SkinImageId::TutorialNextPressed, 36, 72, "TutorialNextPressed"},
    SkinImageInfo{SkinImageId::TutorialNextHover, 36, 72, "TutorialNextHover"},
    SkinImageInfo{SkinImageId::TutorialPrevNormal, 36, 72, "TutorialPrevNormal"},
    SkinImageInfo{SkinImageId::TutorialPrevPressed, 36, 72, "TutorialPrevPressed"},
    SkinImageInfo{SkinImageId::TutorialPrevHover, 36, 72, "TutorialPrevHover"},
    SkinImageInfo{SkinImageId::SecondStoreNormal, 140, 44, "SecondStoreNormal"},
    SkinImageInfo{SkinImageId::SecondStorePressed, 140, 44, "SecondStorePressed"},
    SkinImageInfo{SkinImageId::SecondStoreHover, 140, 44, "SecondStoreHover"},
    SkinImageInfo{SkinImageId::FirstStoreNormal, 140, 44, "FirstStoreNormal"},
    SkinImageInfo{SkinImageId::FirstStorePressed, 140, 44, "FirstStorePressed"},
    SkinImageInfo{SkinImageId::FirstStoreHover, 140, 44, "FirstStoreHover"},
    SkinImageInfo{SkinImageId::ComboNormal, 200, 30, "ComboNormal"},
    SkinImageInfo{SkinImageId::ComboHover, 200, 30, "ComboHover"},
    SkinImageInfo{SkinImageId::ComboPressed, 200, 30, "ComboPressed"},
    SkinImageInfo{SkinImageId::BarSecondStorePressed, 96, 32, "BarSecondStorePressed"},
    SkinImageInfo{SkinImageId::BarSecondStoreHover, 96, 32, "BarSecondStoreHover"},
    SkinImageInfo{SkinImageId::BarSecondStoreNormal, 96, 32, "BarSecondStoreNormal"},
    SkinImageInfo{SkinImageId::BarFirstStorePressed, 96, 32, "BarFirstStorePressed"},
    SkinImageInfo{SkinImageId::BarFirstStoreHover, 96, 32, "BarFirstStoreHover"},
    SkinImageInfo{SkinImageId::BarFirstStoreNormal, 96, 32, "BarFirstStoreNormal"},
    SkinImageInfo{SkinImageId::PromotionBarApp, 24, 24, "PromotionBarApp"},
};

// The entry of `id`, or nullptr when no skin picture has that id.
constexpr const SkinImageInfo* FindSkinImage(int id)
{
    for (const SkinImageInfo& info : kSkinImages) {
        if (static_cast<int>(info.id) == id) {
            return &info;
        }
        // Rows are ascending, so once a row's id passes the one sought no later row can match:
        // asking for 230 stops at TutorialCloseNormal (240) after passing KeyOther (224), and any
        // id below 128 stops at the first row.
        if (static_cast<int>(info.id) > id) {
            break;
        }
    }
    // Also reached for ids past the last row and for the pack ids 249 to 256 and 274, which
    // CSkinImages::Image then hands to IsPackPicture.
    return nullptr;
}

// True when every id is strictly greater than the one before it, which FindSkinImage's early stop
// relies on.
constexpr bool SkinImagesAscending()
{
    for (std::size_t i = 1; i < kSkinImages.size(); ++i) {
        // Equal neighbours fail too, so a duplicated id is caught as well as a misplaced one; an
        // empty or one-row table passes because the loop never runs.
        if (static_cast<int>(kSkinImages[i - 1].id) >= static_cast<int>(kSkinImages[i].id)) {
            return false;
        }
    }
    return true;
}
// Evaluated while compiling, so adding a row out of order or twice stops the build. It checks
// order only: an enumerator without a row still compiles, and its picture is a null image.
static_assert(SkinImagesAscending(), "kSkinImages must list each id once, in ascending order");

// Pictures that the current language pack carries: the eight tutorial pages
// and the mobile promotion picture.
inline constexpr int kFirstTutorialPage = 249;
// With the first page at 249, the pages are ids 249 to 256; the upper bound 249 + 8 = 257 is
// exclusive.
inline constexpr int kTutorialPageCount = 8;
// One above PromotionBarApp (273), yet not in SkinImageId; its picture comes from
// ":/pack/pictures/" at the pack's own size.
inline constexpr int kPromotionPicture = 274;

// Decides which cached pictures CSkinImages::ForgetPackPictures drops on a pack switch, and which
// ids Image renders from the pack when the table has no row.
constexpr bool IsPackPicture(int id)
{
    // For example, 249 and 256 are pages, 248 and 257 are not, and 274 is the promotion picture;
    // no id in kSkinImages falls in either range, since the table's ids stop at 248 and resume at
    // 258.
    return (id >= kFirstTutorialPage && id < kFirstTutorialPage + kTutorialPageCount) || id == kPromotionPicture;
}

}  // namespace DarIdadod::View
