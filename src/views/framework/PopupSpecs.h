#pragma once

// The popups the controller owns, in the order it creates them, with the
// window name, fixed size and stacking each one has; and the factory through
// which the desktop shell makes them (a headless companion has none).

#include "views/framework/ManagedView.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace DarIdadod::View {

enum class PopupKind { AuthCode, PowerOption, Message, Tutorial, MobilePromotion, Diagnostic };

struct PopupSpec {
    PopupKind kind;
    std::string_view windowName;
    int width;
    int height;
    bool topmost;
    // The diagnostic window's lines are written into the program, not taken
    // from the language pack, so a language switch leaves it alone.
    bool reloadsTexts;
};

inline constexpr std::array kPopupSpecs{
    PopupSpec{PopupKind::AuthCode, "DarIdadod Auth Code Wnd", 500, 440, true, true},
    PopupSpec{PopupKind::PowerOption, "DarIdadod PowerOption Wnd", 460, 380, true, true},
    PopupSpec{PopupKind::Message, "DarIdadod Message Wnd", 800, 500, false, true},
    PopupSpec{PopupKind::Tutorial, "DarIdadod Tutorial Wnd", 600, 565, true, true},
    PopupSpec{PopupKind::MobilePromotion, "DarIdadod Mobile Promotion Wnd", 600, 565, true, true},
    PopupSpec{PopupKind::Diagnostic, "DarIdadod S Wnd", 600, 300, false, false},
};

inline constexpr std::size_t kPopupCount = kPopupSpecs.size();

constexpr const PopupSpec& SpecOf(PopupKind kind)
{
    return kPopupSpecs[static_cast<std::size_t>(kind)];
}

static_assert([] {
    for (std::size_t i = 0; i < kPopupSpecs.size(); ++i) {
        if (static_cast<std::size_t>(kPopupSpecs[i].kind) != i)
            return false;
    }
    return true;
}(), "kPopupSpecs lists every kind once, in the order of PopupKind");

class IPopupFactory {
public:
    virtual ~IPopupFactory() = default;
    // The popup of `spec`, hidden, of its fixed size, centred on the screen
    // and named after its window name; null when this shell has no such
    // window (it is then skipped by every show, hide and reload).
    virtual std::unique_ptr<IManagedView> CreatePopup(const PopupSpec& spec) = 0;
};

}  // namespace DarIdadod::View
