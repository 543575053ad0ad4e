/*
 * Reads and writes the remembered language in two places: the code through the INI helpers of the
 * settings store, and the setting name as a string value in the current user's registry hive.
 */
#include "language/LanguageChoiceStore.h"

#include "platform/Registry.h"
#include "storage/SettingsStore.h"

namespace DarIdadod::Language {

namespace {

constexpr std::string_view kOptionKey = "SOFTWARE\\QUARVEX\\DarIdadod2\\OPTION";
constexpr std::string_view kSettingLanguageValue = "sSettingLanguage";

}  // namespace

std::string CStoredLanguageChoice::ReadLastCode()
{
    return Shell::ReadIniValue(Shell::kIniLastLangCode);
}

void CStoredLanguageChoice::WriteLastCode(std::string_view code)
{
    Shell::WriteIniValue(Shell::kIniLastLangCode, code);
}

std::string CStoredLanguageChoice::ReadSettingName()
{
    using namespace Platform;
    // A missing value reads as empty, which matches no record, because ReadRecord refuses packs
    // with an empty setting name.
    return Registry::ReadString(Hive::CurrentUser, kOptionKey, kSettingLanguageValue).value_or("");
}

void CStoredLanguageChoice::WriteSettingName(std::string_view name)
{
    using namespace Platform;
    Registry::WriteString(Hive::CurrentUser, kOptionKey, kSettingLanguageValue, name);
}

}  // namespace DarIdadod::Language
