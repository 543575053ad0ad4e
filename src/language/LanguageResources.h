#pragma once

// The installed language packs, the one in use, and the rules that choose and
// switch it. Every text a window shows comes from the pack in use through
// LoadUiText. Main thread only.

#include "language/LanguageRecord.h"
#include "language/UiText.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Language {

class CLanguagePack;
class ILanguageChoiceStore;

class CLanguageResources {
public:
    // `systemLocale` gives the desktop's locale name ("ko_KR.UTF-8") when the
    // start-up choice falls back to it.
    CLanguageResources(ILanguageChoiceStore& store, std::function<std::string()> systemLocale);
    ~CLanguageResources();

    CLanguageResources(const CLanguageResources&) = delete;
    CLanguageResources& operator=(const CLanguageResources&) = delete;

    // "lang" beside the executable when it holds packs, else the installed
    // <prefix>/share/daridadod2/lang.
    static std::string DefaultPackFolder();

    // Reads every "*.rcc" of the folder in name order and keeps the packs
    // whose record texts are complete, the first of each code. Returns how
    // many were accepted. The list is built once per run.
    int EnumerateLanguages(const std::string& folder);

    // At start: the stored LastLangCode when its pack is still there, else
    // ChooseStartLanguage; the chosen code is stored. False when no language
    // could be loaded (the companion cannot start).
    bool LoadStartLanguage();

    // The registry's setting name, then the desktop's language, then "en",
    // then the first pack; true when one of them was loaded.
    bool ChooseStartLanguage();

    // A menu command 33000..34000. True when the language changed (the views
    // then reload their texts); choosing the current language again changes
    // and writes nothing.
    bool SwitchLanguageById(int commandId);

    // Loads the pack of that code; false when there is none or it cannot be
    // loaded, and the language in use stays.
    bool SwitchToCode(const std::string& code);

    std::optional<std::string> FindCodeBySettingName(const std::string& settingName) const;
    std::optional<int> CommandIdOfCode(const std::string& code) const;

    // The records in the order their files were found.
    std::vector<LanguageRecord> Records() const;
    const LanguageRecord* CurrentRecord() const;

    std::string LoadUiText(UiText id) const;
    std::string LoadUiText(int id) const;
    std::string CurrentLanguageCode() const { return currentCode_; }
    std::string CurrentSettingName() const { return currentSettingName_; }

private:
    bool Load(const LanguageRecord& record);
    const LanguageRecord* RecordOfCode(const std::string& code) const;
    bool LoadIfUsable(const LanguageRecord* record);

    ILanguageChoiceStore& store_;
    std::function<std::string()> systemLocale_;
    std::map<int, LanguageRecord> recordsById_;
    std::map<std::string, int> idsByCode_;
    std::unique_ptr<CLanguagePack> pack_;
    int currentId_ = 0;
    std::string currentCode_;
    std::string currentSettingName_;
};

}  // namespace DarIdadod::Language
