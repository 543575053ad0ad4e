#pragma once

// Installing a player for the current home: a program of the kind's name in
// a folder (for the stand-in a link to this executable; for the mpv backend
// a small script that starts this executable with --backend mpv), its file version
// beside it, and the kind's installation key in the machine-wide hive
// (HKEY_LOCAL_MACHINE: <first of $XDG_CONFIG_DIRS>/QUARVEX/registry.ini)
// with "ProgramPath" and "ProgramFolder". An installation that fails half-way
// removes what it made.

#include "PlayerKindInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::StandIn {

struct InstallRequest {
    const PlayerKindInfo* kind = nullptr;
    std::string folder;                      // empty: <XDG data home>/daridadod2-player/<kind>
    std::optional<std::string> fileVersion;  // e.g. "2, 3, 5, 5258"; none: the kind's default
    std::string backend = "standin";         // or "mpv"
    std::vector<std::string> mpvOptions;     // passed on to mpv at every start
};

struct Installation {
    std::string program;       // the installed program's path
    std::string fileVersion;   // what it reports
    std::string registryFile;  // the machine hive's file
    std::string registryKey;   // the kind's installation key in it
};

// What was installed; nothing on failure, with `error` saying why.
std::optional<Installation> InstallPlayer(const InstallRequest& request, std::string& error);

}  // namespace DarIdadod::StandIn
