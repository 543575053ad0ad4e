#include "language/LanguageChoiceStore.h"
#include "language/LanguagePack.h"
#include "language/LanguageResources.h"
#include "language/UiText.h"
#include "support/NoChoiceStore.h"
#include "views/framework/ColorMarkup.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace DarIdadod::Language {
namespace {

using DarIdadod::Test::NoChoiceStore;

// The words of a markup text as a reader should see them: "<ln>" a line
// break, every other tag gone.
std::string WordsOf(const std::string& markup)
{
    std::string words;
    for (std::size_t at = 0; at < markup.size();) {
        if (markup[at] != '<') {
            words += markup[at++];
            continue;
        }
        const std::size_t end = markup.find('>', at);
        if (markup.compare(at, end - at + 1, "<ln>") == 0)
            words += '\n';
        at = end == std::string::npos ? markup.size() : end + 1;
    }
    return words;
}

// The packs built from resources/lang, as the companion finds them.
class ShippedPacks : public ::testing::Test {
protected:
    NoChoiceStore store;
    CLanguageResources languages{store, [] { return std::string("C"); }};
};

TEST_F(ShippedPacks, EnglishAndKoreanAreListed)
{
    ASSERT_EQ(languages.EnumerateLanguages(DARIDADOD2_SHIPPED_PACKS), 2);
    EXPECT_EQ(languages.Records()[0].code, "en");
    EXPECT_EQ(languages.Records()[0].languageId, 9);
    EXPECT_EQ(languages.Records()[1].code, "ko");
    EXPECT_EQ(languages.Records()[1].displayName, "한국어");
    EXPECT_EQ(languages.Records()[1].faceName, "NanumGothic");
    EXPECT_EQ(languages.Records()[1].languageId, 18);
}

TEST_F(ShippedPacks, EveryPackCarriesEveryTextTheProgramUses)
{
    languages.EnumerateLanguages(DARIDADOD2_SHIPPED_PACKS);
    for (const LanguageRecord& record : languages.Records()) {
        SCOPED_TRACE(record.code);
        ASSERT_TRUE(languages.SwitchToCode(record.code));
        for (const UiTextUse& use : kUiTexts) {
            const int id = static_cast<int>(use.id);
            if (!use.mayBeEmpty) {
                EXPECT_FALSE(languages.LoadUiText(id).empty()) << "text " << id;
            }
        }
        for (const UiText address : {UiText::UsageGuideAddress, UiText::HomePageAddress}) {
            const std::string text = languages.LoadUiText(address);
            EXPECT_EQ(text.rfind("file:///", 0), 0u) << text;
            EXPECT_EQ(text.find('@'), std::string::npos) << text;  // the docs folder was filled in
        }
    }
}

// Text after "<ln>" belongs to no run until a "text" tag starts one, so a
// pack that forgets the tag loses the rest of its line on the key page.
TEST_F(ShippedPacks, MarkupTextsLoseNoWordsWhenParsed)
{
    languages.EnumerateLanguages(DARIDADOD2_SHIPPED_PACKS);
    for (const LanguageRecord& record : languages.Records()) {
        ASSERT_TRUE(languages.SwitchToCode(record.code));
        for (const UiText id : {UiText::PairingKeyTitle, UiText::PairingKeyValidHint, UiText::PairingKeyExpiredHint}) {
            // The key page puts the default grey in front of each.
            const std::string markup = "<text color='0x666666'>" + languages.LoadUiText(id);
            std::string parsed;
            for (const View::ColorFormLine& line : View::ParseColorMarkup(markup)) {
                if (!parsed.empty())
                    parsed += '\n';
                for (const View::_ColorFormItem& run : line)
                    parsed += run.text;
            }
            EXPECT_EQ(parsed, WordsOf(markup)) << record.code << " text " << static_cast<int>(id);
        }
    }
}

TEST_F(ShippedPacks, ThePackInUseShowsItsPicturesAndOnlyItsOwn)
{
    languages.EnumerateLanguages(DARIDADOD2_SHIPPED_PACKS);
    ASSERT_TRUE(languages.SwitchToCode("en"));
    const QString root = QStringLiteral(":") + QString::fromLatin1(kPackResourceRoot) + QStringLiteral("/pictures/");
    QFile english(root + QStringLiteral("249.svg"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QByteArray englishPage = english.readAll();
    english.close();

    ASSERT_TRUE(languages.SwitchToCode("ko"));
    for (const int id : {249, 250, 251, 252, 253, 254, 255, 256, 274})
        EXPECT_TRUE(QFile::exists(root + QString::number(id) + QStringLiteral(".svg"))) << id;
    QFile korean(root + QStringLiteral("249.svg"));
    ASSERT_TRUE(korean.open(QIODevice::ReadOnly));
    EXPECT_NE(korean.readAll(), englishPage);
}

}  // namespace
}  // namespace DarIdadod::Language
