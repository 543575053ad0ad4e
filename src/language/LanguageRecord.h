#pragma once

// One installed language pack, as its record texts describe it.

#include <string>

namespace DarIdadod::Language {

// Menu command ids of the packs: 33000 for the first accepted one, in the
// order the files are found, up to 34000.
inline constexpr int kFirstLanguageCommand = 33000;
inline constexpr int kLastLanguageCommand = 34000;

struct LanguageRecord {
    int commandId = 0;
    std::string filePath;
    std::string code;         // "en", "ko"; unique among the records
    std::string displayName;  // in the language itself, for menus
    std::string faceName;     // the font family of every window
    std::string settingName;  // stored as sSettingLanguage
    int languageId = 0;       // primary language number (9 English, 18 Korean)
    int characterSet = 0;     // 1 default; another value asks for a larger list font
};

}  // namespace DarIdadod::Language
