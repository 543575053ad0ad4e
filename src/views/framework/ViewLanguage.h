#pragma once

// The language pack the views draw their texts and fonts from. The shell
// sets it once, after the start language is loaded; views that run without
// one (tests, tools) get empty texts and the default face.

#include "language/UiText.h"

#include <QString>

#include <string>

namespace DarIdadod::Language {
class CLanguageResources;
}

namespace DarIdadod::View {

class CViewLanguage {
public:
    // The face every window uses when no pack names one.
    static constexpr const char* kDefaultFaceName = "DejaVu Sans";

    // Not owned; null to go back to no pack.
    static void Set(const Language::CLanguageResources* language);
    static const Language::CLanguageResources* Get();

    // A text of the pack in use; empty without a pack or a wording.
    static QString Text(Language::UiText id);
    static QString Text(int id);

    // The current record's face name, else kDefaultFaceName.
    static std::string FaceName();
};

}  // namespace DarIdadod::View
