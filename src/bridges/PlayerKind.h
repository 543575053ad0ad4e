#pragma once

// The player kinds every player helper takes, with their installation key
// and the class of the running player's main window. Kinds 1, 4 and 5 are the
// video player (1.x, 2.x 64-bit, 2.x 32-bit), kind 2 the audio player; any
// other kind is neither installed nor running.

#include <string>
#include <string_view>

namespace DarIdadod::AppController {

enum PlayerKind {
    KIVPLAYER = 1,
    KIVAUDIO = 2,
    KIVPLAYERPLUS = 4,
    KIVPLAYERPLUS_X86 = 5,
};

// The video kinds in the order they are looked for and started.
inline constexpr int kVideoKindsInOrder[] = {KIVPLAYERPLUS, KIVPLAYERPLUS_X86, KIVPLAYER};

// "KIVPLAYER", "KIVAUDIO", "KIVPLAYERPLUS", "KIVPLAYERPLUS(x86)"; empty for other kinds.
std::string_view PlayerKindName(int kind);

// "SOFTWARE\QUARVEX\<name>\" under HKEY_LOCAL_MACHINE; empty for other kinds.
std::string PlayerRegistryKey(int kind);

// "KivPlayer1.x", "KivAudio1.x", "KivPlayerPlus64_2.x", "KivPlayerPlus32_2.x"; empty for other kinds.
std::string_view PlayerWindowClass(int kind);

bool IsVideoKind(int kind);

}  // namespace DarIdadod::AppController
