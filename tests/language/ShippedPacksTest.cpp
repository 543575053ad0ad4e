#include "language/LanguageChoiceStore.h"
#include "language/LanguagePack.h"
#include "language/LanguageResources.h"
#include "language/UiText.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace DarIdadod::Language {
namespace {

class NoChoiceStore final : public ILanguageChoiceStore {
public:
    std::string ReadLastCode() override { return {}; }
    void WriteLastCode(std::string_view) override {}
    std::string ReadSettingName() override { return {}; }
    void WriteSettingName(std::string_view) override {}
};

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
