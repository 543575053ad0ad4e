/*
 * Finds the user's message locale from the environment and maps its language part to a primary
 * language number through a fixed table of two-letter codes.
 */
#include "language/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace DarIdadod::Language {

namespace {

// ISO 639-1 codes and the primary language numbers the packs use for them.
constexpr std::array<std::pair<std::string_view, int>, 56> kPrimaryLanguages = {{
    {"af", 0x36}, {"ar", 0x01}, {"az", 0x2c}, {"be", 0x23}, {"bg", 0x02}, {"bn", 0x45}, {"ca", 0x03},
    {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0a}, {"et", 0x25},
    {"eu", 0x2d}, {"fa", 0x29}, {"fi", 0x0b}, {"fr", 0x0c}, {"gl", 0x56}, {"he", 0x0d}, {"hi", 0x39},
    {"hr", 0x1a}, {"hu", 0x0e}, {"hy", 0x2b}, {"id", 0x21}, {"is", 0x0f}, {"it", 0x10}, {"ja", 0x11},
    {"ka", 0x37}, {"kk", 0x3f}, {"ko", 0x12}, {"lt", 0x27}, {"lv", 0x26}, {"mk", 0x2f}, {"mn", 0x50},
    {"ms", 0x3e}, {"nb", 0x14}, {"nl", 0x13}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"sk", 0x1b}, {"sl", 0x24}, {"sq", 0x1c}, {"sr", 0x1a}, {"sv", 0x1d},
    {"sw", 0x41}, {"ta", 0x49}, {"te", 0x4a}, {"th", 0x1e}, {"tr", 0x1f}, {"uk", 0x22}, {"vi", 0x2a},
}};

}  // namespace

std::string SystemLocaleName()
{
    // LC_ALL is checked first because it overrides the others; a variable that is set to an empty
    // string is skipped.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

int PrimaryLanguageIdOfLocale(std::string_view locale)
{
    // "ll_CC.codeset@modifier": the language is what comes before the first
    // of "_", "." and "@".
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The match is exact and case-sensitive, so "EN_US" gives 0; some codes, such as nb, nn and
    // no, share one number.
    const auto found = std::find_if(kPrimaryLanguages.begin(), kPrimaryLanguages.end(),
                                    [&](const auto& entry) { return entry.first == language; });
    return found == kPrimaryLanguages.end() ? 0 : found->second;
}

}  // namespace DarIdadod::Language
