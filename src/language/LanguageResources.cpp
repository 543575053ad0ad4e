/*
 * Builds the table of installed language packs and keeps one of them loaded. EnumerateLanguages
 * opens every pack once to read its record and gives the accepted ones ascending command ids.
 * LoadStartLanguage, ChooseStartLanguage and the Switch methods all end in Load, which opens the
 * pack again, publishes it and stores the choice. recordsById_ and idsByCode_ are filled together,
 * and currentId_ stays 0 until a pack is loaded.
 */
#include "language/LanguageResources.h"

#include "language/LanguageChoiceStore.h"
#include "language/LanguagePack.h"
#include "language/SystemLanguage.h"
#include "platform/SystemInfo.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace DarIdadod::Language {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackSuffix = ".rcc";

// A record number: decimal digits only, not negative.
std::optional<int> ReadNumber(const std::string& text)
{
    // from_chars rejects an empty text, a leading "+", trailing characters such as "12a" and
    // values too large for int; a leading "-" does parse, so the sign check is what refuses "-1".
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

std::optional<LanguageRecord> ReadRecord(const CLanguagePack& pack, const std::string& path)
{
    LanguageRecord record;
    record.filePath = path;
    record.code = pack.Text(static_cast<int>(UiText::LanguageCode));
    record.displayName = pack.Text(static_cast<int>(UiText::LanguageName));
    // Every desktop we run on is of the current generation, so the current
    // face name applies; text 107 stays in the packs for their record rule.
    record.faceName = pack.Text(static_cast<int>(UiText::FaceName));
    record.settingName = pack.Text(static_cast<int>(UiText::SettingName));
    const std::string legacyFace = pack.Text(static_cast<int>(UiText::FaceNameLegacy));
    const auto languageId = ReadNumber(pack.Text(static_cast<int>(UiText::LanguageId)));
    const auto characterSet = ReadNumber(pack.Text(static_cast<int>(UiText::CharacterSet)));
    // The legacy face name is read only so that it can be required; a pack missing it, or missing
    // any other record text, is not listed.
    if (record.code.empty() || record.displayName.empty() || record.faceName.empty() || legacyFace.empty()
        || record.settingName.empty() || !languageId || !characterSet)
        return std::nullopt;
    record.languageId = *languageId;
    record.characterSet = *characterSet;
    return record;
}

std::vector<std::string> PackFilesInNameOrder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    // A folder that is missing or unreadable leaves the list empty; an error partway through stops
    // the walk with the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code typeError;
        if (path.extension() == kPackSuffix && it->is_regular_file(typeError))
            files.push_back(path.string());
    }
    // Sorting the full path strings fixes the command ids: "en.rcc" gets an earlier id than
    // "ko.rcc", whatever order the folder lists them in.
    std::sort(files.begin(), files.end());
    return files;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

CLanguageResources::CLanguageResources(ILanguageChoiceStore& store, std::function<std::string()> systemLocale)
    : store_(store)
    , systemLocale_(std::move(systemLocale))
{
}

CLanguageResources::~CLanguageResources() = default;

std::string CLanguageResources::DefaultPackFolder()
{
    const fs::path programFolder = fs::path(Platform::SystemInfo::ExecutablePath()).parent_path();
    const fs::path beside = programFolder / "lang";
    // Probing for packs, rather than only for the folder, lets an empty lang folder beside the
    // program fall through to the installed one.
    if (!PackFilesInNameOrder(beside.string()).empty())
        return beside.string();
    return (programFolder.parent_path() / "share" / "daridadod2" / "lang").string();
}

int CLanguageResources::EnumerateLanguages(const std::string& folder)
{
    int nextId = kFirstLanguageCommand;
    for (const std::string& path : PackFilesInNameOrder(folder)) {
        // The id is checked before the file is opened, so at most 1001 packs (ids 33000 to 34000)
        // are accepted; rejected files use no id.
        if (nextId > kLastLanguageCommand)
            break;
        std::string error;
        const std::unique_ptr<CLanguagePack> pack = CLanguagePack::Open(path, error);
        if (!pack)
            continue;
        std::optional<LanguageRecord> record = ReadRecord(*pack, path);
        // When two packs share a code, the one earlier by name keeps the code and the later ones
        // are skipped.
        if (!record || idsByCode_.count(record->code) != 0)
            continue;
        record->commandId = nextId++;
        idsByCode_[record->code] = record->commandId;
        recordsById_[record->commandId] = std::move(*record);
    }
    return static_cast<int>(recordsById_.size());
}

bool CLanguageResources::LoadStartLanguage()
{
    const LanguageRecord* stored = RecordOfCode(store_.ReadLastCode());
    bool loaded = false;
    // The file check covers a pack removed since enumeration; in that case the start choice runs
    // instead.
    if (stored != nullptr && FileExists(stored->filePath))
        loaded = Load(*stored);
    else
        loaded = ChooseStartLanguage();
    if (loaded)
        store_.WriteLastCode(currentCode_);
    return loaded;
}

bool CLanguageResources::ChooseStartLanguage()
{
    if (const auto code = FindCodeBySettingName(store_.ReadSettingName()); code && SwitchToCode(*code))
        return true;
    // For "ko_KR.UTF-8" the number is 18, and the pack with the lowest command id whose language
    // number is 18 is tried.
    if (const int systemLanguage = PrimaryLanguageIdOfLocale(systemLocale_()); systemLanguage != 0) {
        const auto match = std::find_if(recordsById_.begin(), recordsById_.end(), [&](const auto& entry) {
            return entry.second.languageId == systemLanguage;
        });
        if (match != recordsById_.end() && LoadIfUsable(&match->second))
            return true;
    }
    if (LoadIfUsable(RecordOfCode("en")))
        return true;
    // begin() is the lowest command id, which belongs to the first accepted file by name.
    return !recordsById_.empty() && LoadIfUsable(&recordsById_.begin()->second);
}

bool CLanguageResources::SwitchLanguageById(int commandId)
{
    const bool inRange = commandId >= kFirstLanguageCommand && commandId <= kLastLanguageCommand;
    const auto found = inRange ? recordsById_.find(commandId) : recordsById_.end();
    // An id that is out of range, unknown, or whose file is gone falls through to the code below.
    if (found != recordsById_.end() && FileExists(found->second.filePath)) {
        if (commandId == currentId_ || !Load(found->second))
            return false;
        store_.WriteLastCode(currentCode_);
        return true;
    }
    // Once any language is loaded, such an id changes nothing; before that, it falls back to the
    // start choice.
    if (currentId_ != 0 || !ChooseStartLanguage())
        return false;
    store_.WriteLastCode(currentCode_);
    return true;
}

bool CLanguageResources::SwitchToCode(const std::string& code)
{
    const LanguageRecord* record = RecordOfCode(code);
    // There is no file check here; Load itself fails when the file cannot be opened.
    return record != nullptr && Load(*record);
}

std::optional<std::string> CLanguageResources::FindCodeBySettingName(const std::string& settingName) const
{
    // The scan runs in command-id order, so when two packs share a setting name, the earlier one's
    // code is returned.
    for (const auto& [id, record] : recordsById_) {
        if (record.settingName == settingName)
            return record.code;
    }
    return std::nullopt;
}

std::optional<int> CLanguageResources::CommandIdOfCode(const std::string& code) const
{
    const auto found = idsByCode_.find(code);
    if (found == idsByCode_.end())
        return std::nullopt;
    return found->second;
}

std::vector<LanguageRecord> CLanguageResources::Records() const
{
    std::vector<LanguageRecord> records;
    for (const auto& [id, record] : recordsById_)
        records.push_back(record);
    return records;
}

const LanguageRecord* CLanguageResources::CurrentRecord() const
{
    const auto found = recordsById_.find(currentId_);
    // Before any load, currentId_ is 0, which no record has, so the result is null.
    return found == recordsById_.end() ? nullptr : &found->second;
}

std::string CLanguageResources::LoadUiText(UiText id) const
{
    return LoadUiText(static_cast<int>(id));
}

std::string CLanguageResources::LoadUiText(int id) const
{
    return pack_ ? pack_->Text(id) : std::string();
}

// The pack is read before the one in use is let go, so a pack that cannot
// be read changes nothing.
bool CLanguageResources::Load(const LanguageRecord& record)
{
    std::string error;
    std::unique_ptr<CLanguagePack> pack = CLanguagePack::Open(record.filePath, error);
    if (!pack)
        return false;
    // Withdrawing before Publish keeps only one pack registered at kPackResourceRoot; the old pack
    // is freed when pack_ is replaced.
    if (pack_)
        pack_->Withdraw();
    pack->Publish();
    pack_ = std::move(pack);
    // Makes the pack's code, such as "ko", Qt's default locale for later QLocale formatting.
    QLocale::setDefault(QLocale(QString::fromStdString(record.code)));
    currentId_ = record.commandId;
    currentCode_ = record.code;
    currentSettingName_ = record.settingName;
    // The setting name is written on every successful load, so the registry follows each switch.
    store_.WriteSettingName(record.settingName);
    return true;
}

const LanguageRecord* CLanguageResources::RecordOfCode(const std::string& code) const
{
    const auto id = CommandIdOfCode(code);
    // at() cannot throw here, because each id in idsByCode_ was inserted into recordsById_ at the
    // same time.
    return id ? &recordsById_.at(*id) : nullptr;
}

bool CLanguageResources::LoadIfUsable(const LanguageRecord* record)
{
    return record != nullptr && FileExists(record->filePath) && Load(*record);
}

}  // namespace DarIdadod::Language
