#pragma once

// The desktop's language, as the start-up choice compares it with the packs'
// primary language numbers (text 219: 9 English, 18 Korean, ...).

#include <string>
#include <string_view>

namespace DarIdadod::Language {

// The locale that names the user's message language: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG, e.g. "ko_KR.UTF-8"; empty when none is set.
std::string SystemLocaleName();

// The primary language number of a locale name such as "ko_KR.UTF-8",
// "en" or "de_DE@euro"; 0 for "C", "POSIX", an empty name or a language the
// table does not know.
int PrimaryLanguageIdOfLocale(std::string_view locale);

}  // namespace DarIdadod::Language
