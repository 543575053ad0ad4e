#pragma once

// Stand-ins for platform pieces that are being written elsewhere (UTF-16
// text, SHA-256, the machine registry hive and file versions). They keep the
// names and behaviour those pieces will have, and go away when they land.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform {

std::u16string Utf8ToUtf16(std::string_view text, bool* lossless = nullptr);
std::string Utf16ToUtf8(std::u16string_view text);
std::string Utf16LeBytes(std::u16string_view text);
std::u16string FromUtf16LeBytes(std::string_view bytes);

std::string Sha256Hex(std::string_view bytes);

// The values of a key of the HKEY_LOCAL_MACHINE hive file, by name as
// written; nothing when the key does not exist.
std::optional<std::map<std::string, std::string>> ReadMachineKey(std::string_view keyPath);

// Sets string values of a machine key, creating the key and the hive file
// as needed; every other line of the file stays as it was.
bool WriteMachineValues(std::string_view keyPath, const std::map<std::string, std::string>& values);

// The version text of an executable: <path>.fileversion when it exists,
// else its ELF section ".fileversion"; empty when it has none.
std::string FileVersion(const std::string& path);

}  // namespace DarIdadod::Platform
