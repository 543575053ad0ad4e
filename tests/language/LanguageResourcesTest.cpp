/*
 * Tests CLanguageResources against folders of copied fixture packs: which .rcc files enumeration
 * keeps and in what order it hands out command ids, how the start language is chosen, and how a
 * switch changes the texts and stores the choice. The start language is taken from the stored
 * code, then the stored setting name, then the desktop locale, then English. MemoryChoiceStore
 * keeps the choice in memory and counts writes, so a test can show that a call stored nothing.
 * Some tests remove a pack after enumeration to show that its record stays listed even though it
 * no longer loads.
 */
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace DarIdadod::Language {
namespace {

namespace fs = std::filesystem;

// Remembers the choice in memory and counts every write.
class MemoryChoiceStore final : public ILanguageChoiceStore {
public:
    std::string ReadLastCode() override { return lastCode; }
    void WriteLastCode(std::string_view code) override
    {
        lastCode = code;
        ++writes;
    }
    std::string ReadSettingName() override { return settingName; }
    void WriteSettingName(std::string_view name) override
    {
        settingName = name;
        ++writes;
    }

    std::string lastCode;
    std::string settingName;
    // Both kinds of write add to this count, so comparing it before and after a call shows whether
    // anything was stored.
    int writes = 0;
};

// A lang folder holding copies of the fixture packs under the names given.
class PackFolder {
public:
    using Files = std::map<std::string, std::string>;  // file name -> fixture

    // Each fixture is copied from the fixture directory with an .rcc suffix, under the file name
    // given; the file name, not the fixture, decides the enumeration order that the tests check.
    explicit PackFolder(const Files& files)
    {
        fs::create_directories(folder());
        for (const auto& [fileName, fixture] : files)
            fs::copy_file(std::string(DARIDADOD2_TEST_PACK_FIXTURES) + "/" + fixture + ".rcc", folder() + "/" + fileName);
    }
    // Derived from this object's own TempHome, so each PackFolder has a separate lang folder and
    // cases never share packs.
    std::string folder() const { return home_.File("lang"); }
    void Remove(const std::string& fileName) const { fs::remove(folder() + "/" + fileName); }

private:
    Test::TempHome home_;
};

// Joins each record as code@commandId, so English listed first reads "en@33000" and one comparison
// checks both order and ids.
std::vector<std::string> Codes(const CLanguageResources& languages)
{
    std::vector<std::string> codes;
    for (const LanguageRecord& record : languages.Records())
        codes.push_back(record.code + "@" + std::to_string(record.commandId));
    return codes;
}

TEST(LanguageEnumeration, KeepsTheFirstPackOfACodeAndSkipsIncompleteOrBrokenOnes)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<std::string> expected;
    };
    // Ids count up from 33000 in listing order, and a rejected or duplicate pack takes no number:
    // after a.rcc is refused, German still gets "de@33000".
    const Case cases[] = {
        {"two packs with one code", {{"a.rcc", "english"}, {"b.rcc", "english-again"}, {"c.rcc", "korean"}},
         {"en@33000", "ko@33001"}},
        {"name order, not the order of the codes", {{"a.rcc", "korean"}, {"b.rcc", "english"}}, {"ko@33000", "en@33001"}},
        {"a pack without a setting name", {{"a.rcc", "no-setting-name"}, {"b.rcc", "german"}}, {"de@33000"}},
        {"a negative language number", {{"a.rcc", "negative-id"}, {"b.rcc", "german"}}, {"de@33000"}},
        {"only .rcc files are packs", {{"a.pack", "english"}, {"b.rcc", "korean"}}, {"ko@33000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder, store and resources object for each case, so no case sees another case's
        // packs or choices.
        const PackFolder packs(c.files);
        MemoryChoiceStore store;
        CLanguageResources languages(store, [] { return std::string("C"); });
        EXPECT_EQ(languages.EnumerateLanguages(packs.folder()), static_cast<int>(c.expected.size()));
        EXPECT_EQ(Codes(languages), c.expected);
    }
}

TEST(LanguageEnumeration, AFileThatIsNoPackIsSkipped)
{
    const PackFolder packs(PackFolder::Files{{"b.rcc", "german"}});
    // The file sits first by name but is not a valid resource file, so it is skipped and only the
    // German pack counts.
    DarIdadod::Test::WriteTextFile(packs.folder() + "/a.rcc", "qres but not really a resource file");
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string("C"); });
    EXPECT_EQ(languages.EnumerateLanguages(packs.folder()), 1);
    EXPECT_EQ(languages.EnumerateLanguages(packs.folder() + "/missing"), 1);  // the list stays
}

TEST(LanguageChoice, StartLanguageFollowsTheStoredChoiceThenTheDesktop)
{
    struct Case {
        const char* name;
        std::string lastCode;
        std::string settingName;
        std::string locale;
        bool removeKorean;
        std::string expected;
    };
    // In the cases, "de_DE@euro" yields de once Korean is gone, and the stored setting name Korean
    // beats the locale de_DE after the unknown code xx.
    const Case cases[] = {
        {"stored code", "ko", "", "en_US.UTF-8", false, "ko"},
        {"stored code whose pack was removed, then the setting name", "ko", "German", "en_US", true, "de"},
        {"stored code whose pack was removed, then the desktop", "ko", "", "de_DE@euro", true, "de"},
        {"stored code whose pack was removed, then English", "ko", "", "C", true, "en"},
        {"unknown stored code, the setting name wins over the desktop", "xx", "Korean", "de_DE", false, "ko"},
        {"the desktop's language", "", "", "ko_KR.UTF-8", false, "ko"},
        {"an unknown desktop language falls back to English", "", "", "ja_JP.UTF-8", false, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackFolder packs(PackFolder::Files{{"1.rcc", "german"}, {"2.rcc", "english"}, {"3.rcc", "korean"}});
        MemoryChoiceStore store;
        store.lastCode = c.lastCode;
        store.settingName = c.settingName;
        // The lambda captures c by reference, which holds because languages is destroyed within
        // the same iteration.
        CLanguageResources languages(store, [&] { return c.locale; });
        ASSERT_EQ(languages.EnumerateLanguages(packs.folder()), 3);
        // Removing the pack after enumeration keeps Korean listed, so the stored code ko is still
        // known but fails to load and the next fallback is used.
        if (c.removeKorean)
            packs.Remove("3.rcc");
        ASSERT_TRUE(languages.LoadStartLanguage());
        EXPECT_EQ(languages.CurrentLanguageCode(), c.expected);
        // A successful start writes back both the chosen code and the setting name of the record
        // that became current.
        EXPECT_EQ(store.lastCode, c.expected);
        EXPECT_EQ(store.settingName, languages.CurrentRecord()->settingName);
    }
}

TEST(LanguageChoice, WithoutEnglishTheFirstPackIsTaken)
{
    // With locale C and no English pack, the first listed record is used, which is Korean because
    // 1.rcc sorts first.
    const PackFolder packs(PackFolder::Files{{"1.rcc", "korean"}, {"2.rcc", "german"}});
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string("C"); });
    languages.EnumerateLanguages(packs.folder());
    ASSERT_TRUE(languages.LoadStartLanguage());
    EXPECT_EQ(languages.CurrentLanguageCode(), "ko");
}

TEST(LanguageChoice, StartFailsWhenNoPackCanBeRead)
{
    const PackFolder packs(PackFolder::Files{{"1.rcc", "english"}});
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string("en_GB"); });
    languages.EnumerateLanguages(packs.folder());
    // The record stays listed but cannot load, so the start fails, no record becomes current and
    // the write count stays at zero.
    packs.Remove("1.rcc");
    EXPECT_FALSE(languages.LoadStartLanguage());
    EXPECT_EQ(languages.CurrentRecord(), nullptr);
    EXPECT_EQ(store.writes, 0);
}

TEST(LanguageSwitch, ChangesTextsAndStoresTheChoiceButNotForTheCurrentLanguage)
{
    const PackFolder packs(PackFolder::Files{{"1.rcc", "english"}, {"2.rcc", "korean"}});
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string("en_US"); });
    languages.EnumerateLanguages(packs.folder());
    ASSERT_TRUE(languages.LoadStartLanguage());
    EXPECT_EQ(languages.LoadUiText(UiText::TabPairing), "English pairing");

    // Snapshot taken so the three rejected switches below can be shown to store nothing.
    const int writesBefore = store.writes;
    EXPECT_FALSE(languages.SwitchLanguageById(33000));  // already current
    EXPECT_FALSE(languages.SwitchLanguageById(34001));  // not a language command
    EXPECT_FALSE(languages.SwitchLanguageById(33005));  // no such pack
    EXPECT_EQ(store.writes, writesBefore);
    EXPECT_EQ(languages.CurrentLanguageCode(), "en");

    // Korean is the second listed pack, so it has id 33001; the switch changes the loaded texts
    // and stores both its code and its setting name.
    EXPECT_TRUE(languages.SwitchLanguageById(33001));
    EXPECT_EQ(languages.CurrentLanguageCode(), "ko");
    EXPECT_EQ(languages.LoadUiText(UiText::TabPairing), "한국어 pairing");
    EXPECT_EQ(store.lastCode, "ko");
    EXPECT_EQ(store.settingName, "Korean");
    EXPECT_EQ(languages.LoadUiText(999), "");
}

TEST(LanguageSwitch, APackRemovedSinceTheStartChangesNothing)
{
    const PackFolder packs(PackFolder::Files{{"1.rcc", "english"}, {"2.rcc", "korean"}});
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string("en"); });
    languages.EnumerateLanguages(packs.folder());
    ASSERT_TRUE(languages.LoadStartLanguage());
    // Korean stays listed but can no longer load, so switching to it by id or by code fails and
    // the English texts remain in use.
    packs.Remove("2.rcc");
    EXPECT_FALSE(languages.SwitchLanguageById(33001));
    EXPECT_FALSE(languages.SwitchToCode("ko"));
    EXPECT_EQ(languages.CurrentLanguageCode(), "en");
    EXPECT_EQ(languages.LoadUiText(UiText::TabPairing), "English pairing");
}

TEST(LanguageLookup, SettingNamesAndCommandIdsMapToCodes)
{
    const PackFolder packs(PackFolder::Files{{"1.rcc", "english"}, {"2.rcc", "korean"}});
    MemoryChoiceStore store;
    CLanguageResources languages(store, [] { return std::string(); });
    languages.EnumerateLanguages(packs.folder());
    // Setting names are matched with case, so "korean" finds nothing.
    EXPECT_EQ(languages.FindCodeBySettingName("Korean"), "ko");
    EXPECT_EQ(languages.FindCodeBySettingName("korean"), std::nullopt);
    EXPECT_EQ(languages.CommandIdOfCode("ko"), 33001);
    EXPECT_EQ(languages.CommandIdOfCode("de"), std::nullopt);
}

}  // namespace
}  // namespace DarIdadod::Language
