#pragma once

// Private-profile files: the INI file of the shell and, through Registry, the
// hive files. One plain syntax for both:
//
//   [Section]          a section header; names are compared without regard
//                      to case and a trailing "\" is ignored
//   name=value         one string value: the text after the first "=", with
//                      blanks at both ends removed (no quotes, no escapes)
//   ; comment          ignored, as are blank lines and any other line
//
// Reading a missing file, section or name gives "missing", never an error.
// Writers change only the line of the value they touch and keep every other
// line byte for byte, garbage included; the new file replaces the old one
// atomically. Read-modify-write cycles are serialised within the process and
// with other processes that edit files in the same folder.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Platform::IniFile {

// Files larger than this are neither read nor rewritten (a write to one
// fails instead of dropping what it could not read).
inline constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// The value of the first `key=` line in a section of that name (sections of
// the same name count as one, in file order).
std::optional<std::string> ReadValue(const std::string& path, std::string_view section, std::string_view key);

// True when the file has a section of that name, even an empty one.
bool SectionExists(const std::string& path, std::string_view section);

// Stores the value as given (commas and all). The first existing line of the
// key is replaced; otherwise the line is added at the end of the section's
// first block, or a new section is appended. Creates missing folders and the
// file. False when the value cannot be stored: a name or value that would
// break the line structure (line breaks, "=" in a key, "]" in a section,
// blanks around a name, empty names), or a file that cannot be read or written.
bool WriteValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// Removes every line of the key in sections of that name. True when the key
// is absent afterwards (also when it never existed).
bool DeleteValue(const std::string& path, std::string_view section, std::string_view key);

}  // namespace DarIdadod::Platform::IniFile
