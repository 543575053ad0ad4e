/*
 * Keeps the language pack the views read from in one file-local pointer. Set and Get only store
 * and return that pointer. Text and FaceName fall back to an empty string and kDefaultFaceName
 * when no pack is set.
 */
#include "views/framework/ViewLanguage.h"

#include "language/LanguageRecord.h"
#include "language/LanguageResources.h"

namespace DarIdadod::View {

namespace {

// Set by the shell on the main thread before any view exists; read only there.
const Language::CLanguageResources* currentLanguage = nullptr;

}  // namespace

void CViewLanguage::Set(const Language::CLanguageResources* language)
{
    currentLanguage = language;
}

const Language::CLanguageResources* CViewLanguage::Get()
{
    return currentLanguage;
}

QString CViewLanguage::Text(Language::UiText id)
{
    return Text(static_cast<int>(id));
}

QString CViewLanguage::Text(int id)
{
    if (currentLanguage == nullptr) {
        return {};
    }
    return QString::fromStdString(currentLanguage->LoadUiText(id));
}

std::string CViewLanguage::FaceName()
{
    if (currentLanguage != nullptr) {
        // A record whose face name is empty counts as having none, so the default face is used.
        if (const Language::LanguageRecord* record = currentLanguage->CurrentRecord();
            record != nullptr && !record->faceName.empty()) {
            return record->faceName;
        }
    }
    return kDefaultFaceName;
}

}  // namespace DarIdadod::View
