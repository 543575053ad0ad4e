#pragma once

// Where the chosen language is remembered: the code as "LastLangCode" of the
// INI file and the setting name as "sSettingLanguage" in the user's registry
// hive, key SOFTWARE\QUARVEX\DarIdadod2\OPTION.

#include <string>
#include <string_view>

namespace DarIdadod::Language {

class ILanguageChoiceStore {
public:
    virtual ~ILanguageChoiceStore() = default;
    virtual std::string ReadLastCode() = 0;
    virtual void WriteLastCode(std::string_view code) = 0;
    virtual std::string ReadSettingName() = 0;
    virtual void WriteSettingName(std::string_view name) = 0;
};

class CStoredLanguageChoice final : public ILanguageChoiceStore {
public:
    std::string ReadLastCode() override;
    void WriteLastCode(std::string_view code) override;
    std::string ReadSettingName() override;
    void WriteSettingName(std::string_view name) override;
};

}  // namespace DarIdadod::Language
