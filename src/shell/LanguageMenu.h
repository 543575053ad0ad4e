#pragma once

// The tray's language submenu: one checkable item per installed language,
// its display name as text and its command id (33000...) as the action's
// data, the language in use checked.

#include <QString>

#include <memory>

class QMenu;

namespace DarIdadod::Language {
class CLanguageResources;
}

namespace DarIdadod::Shell {

// Nothing when no language is installed.
std::unique_ptr<QMenu> BuildLanguageMenu(const Language::CLanguageResources& languages, const QString& title);

}  // namespace DarIdadod::Shell
