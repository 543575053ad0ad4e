#pragma once

// The content views of the main window, in the order they are created, with
// their window names and the tab that shows each one; and the factory the
// main window hands the controller to make them inside its content area.

#include "views/framework/ManagedView.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace DarIdadod::View {

enum class ContentViewKind { Pairing, Setting, Help, About };

struct ContentViewSpec {
    ContentViewKind kind;
    std::string_view windowName;
    int tabId;  // control id of the tab button that shows it
};

inline constexpr std::array kContentViewSpecs{
    ContentViewSpec{ContentViewKind::Pairing, "DarIdadodPairingWnd", 1001},
    ContentViewSpec{ContentViewKind::Setting, "DarIdadodSettingWnd", 1002},
    ContentViewSpec{ContentViewKind::Help, "DarIdadodHelpWnd", 1003},
    ContentViewSpec{ContentViewKind::About, "DarIdadodAboutWnd", 1004},
};

inline constexpr std::size_t kContentViewCount = kContentViewSpecs.size();

constexpr const ContentViewSpec& SpecOf(ContentViewKind kind)
{
    return kContentViewSpecs[static_cast<std::size_t>(kind)];
}

constexpr std::optional<ContentViewKind> ContentViewOfTab(int tabId)
{
    for (const ContentViewSpec& spec : kContentViewSpecs) {
        if (spec.tabId == tabId)
            return spec.kind;
    }
    return std::nullopt;
}

static_assert([] {
    for (std::size_t i = 0; i < kContentViewSpecs.size(); ++i) {
        if (static_cast<std::size_t>(kContentViewSpecs[i].kind) != i)
            return false;
    }
    return true;
}(), "kContentViewSpecs lists every kind once, in the order of ContentViewKind");

class IContentViewFactory {
public:
    virtual ~IContentViewFactory() = default;
    // The content view of `spec`, hidden, filling the content area and named
    // after its window name; null when there is no such view yet.
    virtual std::unique_ptr<IManagedView> CreateContentView(const ContentViewSpec& spec) = 0;
};

}  // namespace DarIdadod::View
