#pragma once

// Which players are installed, where, and in which version: the
// installation keys of the machine hive (SOFTWARE\QUARVEX\<name>\) and the
// version of the installed executables.

#include "bridges/PlayerKind.h"

#include <string>

namespace DarIdadod::AppController {

enum class PlayerFamily { Video, Audio };

// Reads "ProgramPath" and "ProgramFolder" of the kind's installation key into
// the texts (a missing value leaves its text as it was). True as soon as the
// key exists, even without values; false for an unknown kind.
bool ReadPlayerInstallInfo(int kind, std::string& programPath, std::string& programFolder);

// The key exists and its "ProgramPath" is not empty.
bool IsPlayerInstalled(int kind);

// As IsPlayerInstalled, and gives the "ProgramPath" value.
bool GetPlayerProgramPath(int kind, std::string& programPath);

// The first installed kind of the family (video: 4, 5, 1); 0 when none is.
int FirstInstalledKind(PlayerFamily family);

bool IsPlayerFamilyInstalled(PlayerFamily family);

// The version the phone needs: "2.3.3" for the video player, "2.1.2" for the audio player.
std::string GetRequiredVersion(PlayerFamily family);

// From this installed version on, the richer version-2 messages are used:
// "2.3.5.5258" (video), "2.2.0.0" (audio).
std::string GetVersion2Threshold(PlayerFamily family);

// The file version text of an executable ("2, 3, 5, 5258"); empty when it has none.
std::string GetFileVersionText(const std::string& executablePath);

// The installed player's file version in at most three dotted parts
// ("2.3.5"); empty when none is installed or it carries no version.
std::string GetLaunchedVersion(PlayerFamily family);

// The installed player's whole version reaches the version-2 threshold. An
// unreadable version never does.
bool InstalledPlayerSpeaksVersion2(PlayerFamily family);

// "kivplayer" or "kivaudio": the family's name in phone messages.
std::string TargetAppOf(PlayerFamily family);

}  // namespace DarIdadod::AppController
