#pragma once

// Installing the stand-in player for the current home: a program of the
// kind's name in a folder (a link to this executable), an optional file
// version beside it, and the kind's installation key in the machine hive
// with "ProgramPath" and "ProgramFolder".

#include "PlayerKindInfo.h"

#include <optional>
#include <string>

namespace DarIdadod::StandIn {

struct InstallRequest {
    const PlayerKindInfo* kind = nullptr;
    std::string folder;                      // empty: <XDG data home>/daridadod2-player/<kind>
    std::optional<std::string> fileVersion;  // e.g. "2, 3, 5, 5258"; none: the executable's own
};

// The installed program's path; empty on failure, with `error` saying why.
std::string InstallPlayer(const InstallRequest& request, std::string& error);

}  // namespace DarIdadod::StandIn
