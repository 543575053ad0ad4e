#pragma once

// The key bindings the mpv players ship (tools/player/mpv/input.conf, built
// into the program), and the file mpv reads them from while it runs.

#include <string>
#include <string_view>

namespace DarIdadod::Mpv {

std::string_view MpvInputConf();

// Writes the bindings to a file of this process in the private files
// folder; its path, or empty when it cannot be written.
std::string WriteMpvInputConf();

}  // namespace DarIdadod::Mpv
