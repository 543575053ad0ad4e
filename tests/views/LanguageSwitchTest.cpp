#include "views/framework/LanguageSwitch.h"

#include "BlockFixture.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"

#include <QResource>

namespace DarIdadod::View::Test {
namespace {

// ApplyLanguageSwitch has to empty the cached pack pictures and the font cache before it runs the
// reload callback, so views reloading their texts see only the new pack. The callback records what
// the caches hold at that moment.
TEST_F(BlockTest, LanguageSwitchForgetsThePacksPicturesAndFontsBeforeTheViewsReload)
{
    const int tutorialPage = 250;
    const QString oldPack = QStringLiteral(TEST_PACK_RCC);
    // Emptying the picture cache first makes the next SkinImage call read from the pack registered
    // just below, not from an earlier test.
    CSkinImages::Shared().ForgetPackPictures();
    ASSERT_TRUE(QResource::registerResource(oldPack));
    ASSERT_FALSE(SkinImage(tutorialPage).isNull());
    ASSERT_TRUE(QResource::unregisterResource(oldPack));  // the new pack has no such picture
    // Asking for any font fills the font cache, so a count of zero at reload can only come from
    // the switch clearing it.
    UiFont(20, false);
    ASSERT_GT(CUiFonts::Shared().Count(), 0U);

    int reloads = 0;
    std::size_t fontsAtReload = 0;
    bool pictureAtReload = true;
    ApplyLanguageSwitch([&] {
        ++reloads;
        fontsAtReload = CUiFonts::Shared().Count();
        pictureAtReload = !SkinImage(tutorialPage).isNull();
    });
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(fontsAtReload, 0U) << "views reloaded their texts with the old pack's face";
    EXPECT_FALSE(pictureAtReload) << "views reloaded with the old pack's tutorial page";
}

}  // namespace
}  // namespace DarIdadod::View::Test
