#pragma once

// Where the players are installed and which versions they are, as their
// installers record it in the machine hive under SOFTWARE\QUARVEX\<name>\.

#include <string>

namespace DarIdadod::AppController {

// Player kinds. Kinds 1, 4 and 5 are the video player; 2 is the audio player.
enum PlayerKind {
    kKindKivPlayer = 1,
    kKindKivAudio = 2,
    kKindKivPlayerPlus = 4,
    kKindKivPlayerPlusX86 = 5,
};

enum class PlayerFamily { Video, Audio };

// Reads "ProgramPath" and "ProgramFolder" of the kind's key; true as soon as
// the key exists (a missing value leaves its text as it was).
bool ReadPlayerInstallInfo(int kind, std::string& programPath, std::string& programFolder);

// The key exists and "ProgramPath" is not empty.
bool IsPlayerInstalled(int kind);
bool GetPlayerProgramPath(int kind, std::string& programPath);

// Any kind of the family installed (video: 2.x 64-bit, 2.x 32-bit, 1.x).
bool IsPlayerFamilyInstalled(PlayerFamily family);

// The version a phone needs the player to have ("requiredver").
std::string GetRequiredVersion(PlayerFamily family);

// The file version of the first installed kind of the family, normalised to
// at most 3 parts; empty when none is installed or it carries no version.
std::string GetLaunchedVersion(PlayerFamily family);

// The file version text of an executable; empty when it has none.
std::string GetFileVersionText(const std::string& executablePath);

}  // namespace DarIdadod::AppController
