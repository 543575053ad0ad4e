#pragma once

// A language choice that remembers nothing: tests that only need texts from a
// pack leave the INI file and the registry hive alone with it.

#include "language/LanguageChoiceStore.h"

#include <string>
#include <string_view>

namespace DarIdadod::Test {

class NoChoiceStore final : public Language::ILanguageChoiceStore {
public:
    std::string ReadLastCode() override { return {}; }
    void WriteLastCode(std::string_view) override {}
    std::string ReadSettingName() override { return {}; }
    void WriteSettingName(std::string_view) override {}
};

}  // namespace DarIdadod::Test
