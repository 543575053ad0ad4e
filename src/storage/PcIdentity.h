#pragma once

// The identities of this PC and of this installation.
//
// The PC identifier (the "udid" phones know the PC by) is the SHA-256 of a
// UUID kept as UTF-16 text in $XDG_CONFIG_HOME/QUARVEX/quarvex.GUID; a copy
// left in the old place, Documents/QUARVEX, is taken over. It stays the same
// as long as that file survives. The installation id "AppUniqId" lives in the
// user hive under SOFTWARE\QUARVEX. Both are computed once per process.

#include <string>
#include <string_view>

namespace DarIdadod::Shell {

inline constexpr std::string_view kQuarvexUserKey = "SOFTWARE\\QUARVEX";
inline constexpr std::string_view kAppUniqIdValue = "AppUniqId";

// 32 lower-case hex digits: the stored id, or a new one that is stored.
std::string GetAppUniqId();

// The id made from a UUID text: MD5 over the UTF-16LE code units of the
// upper-cased UUID followed by a fixed salt.
std::string AppUniqIdFromUuid(std::string_view uuidText);

// 64 lower-case hex digits; creates the identifier file when it is missing
// or holds no text.
std::string GetPcIdentifier();

// Where the identifier file is kept, and where older versions kept it.
std::string PcIdentifierFilePath();
std::string OldPcIdentifierFilePath();

}  // namespace DarIdadod::Shell
