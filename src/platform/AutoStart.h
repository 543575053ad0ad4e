#pragma once

// Starting the companion at log-in: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/daridadod2.desktop, whose Exec line is the
// quoted executable path followed by the arguments.

#include <string>
#include <string_view>

namespace DarIdadod::Platform::AutoStart {

std::string EntryPath();

// True when the entry exists with a non-empty Exec line and is not marked
// Hidden (the desktop does not start a hidden entry).
bool IsEnabled();

// Writes the entry, replacing an older one. `arguments` is appended to the
// quoted path as it stands (for example "/tray").
bool Enable(const std::string& executablePath, std::string_view arguments);

// Removes the entry; true when none exists afterwards.
bool Disable();

// The Exec value as it is stored in the entry: the path quoted and escaped by
// the rules of desktop entries, a blank, the arguments.
std::string ExecValue(std::string_view executablePath, std::string_view arguments);

}  // namespace DarIdadod::Platform::AutoStart
