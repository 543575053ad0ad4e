#pragma once

// The kinds the stand-in player can play: its name on the command line, the
// player kind it stands for and the program name it is installed under.

#include <string>
#include <string_view>

namespace DarIdadod::StandIn {

struct PlayerKindInfo {
    std::string_view name;         // "video64", "video32", "video1", "audio"
    int kind;                      // 4, 5, 1, 2
    std::string_view programName;  // the installed program's file name
    bool video;
    // What an installed stand-in reports unless told otherwise: enough for
    // the version the phone requires of the kind's family, and for the
    // richer version-2 messages.
    std::string_view defaultFileVersion;
};

// By command-line name ("video" is "video64"); null when unknown.
const PlayerKindInfo* KindNamed(std::string_view name);

// By the file name the program was started under; null when it is none of ours.
const PlayerKindInfo* KindOfProgram(std::string_view programPath);

// "video64, video32, video1, audio" for help texts.
std::string KindNames();

}  // namespace DarIdadod::StandIn
