/*
 * Checks the image cache that renders the skin's vector pictures and a loaded pack's pictures.
 * Each skin id in the table must render at its listed size, doubled at scale 2.0, and distinct
 * state colours must tell its states apart. Ids with no picture stay null, and misses are
 * remembered too. Pack pictures are cached until ForgetPackPictures, which leaves rendered skin
 * pictures alone. Each test gets a new CSkinImages, and one GUI application with its temporary
 * home serves the suite.
 */
#include "views/framework/SkinImages.h"

#include "support/TempHome.h"
#include "views/framework/SkinImageIds.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <memory>
#include <string>

namespace DarIdadod::View {
namespace {

// Colours that mark states: orange for selected or pressed, the two tab greys for idle and hover.
const QColor kOrange(255, 119, 1);
const QColor kBrown(82, 55, 56);
const QColor kTabNormal(151, 135, 136);
const QColor kTabHover(186, 175, 175);

// Id and table name, for the trace of a failing entry.
std::string Name(const SkinImageInfo& info)
{
    return std::to_string(static_cast<int>(info.id)) + " " + std::string(info.name);
}

// Whether some fully opaque pixel has exactly this colour.
bool HasPixel(const QImage& image, const QColor& colour)
{
    // QColor::rgb has alpha 255, and the scan lines are read as whole QRgb values, so only fully
    // opaque pixels can match.
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == wanted) {
                return true;
            }
        }
    }
    return false;
}

// True as soon as one pixel has alpha 255.
bool HasOpaquePixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 255) {
                return true;
            }
        }
    }
    return false;
}

// The views draw with a GUI application on the main thread; so do these
// tests, in a home of their own.
class SkinImagesTest : public ::testing::Test {
protected:
    // The home is made before the application, and the test suite tears both down in reverse
    // order.
    static void SetUpTestSuite()
    {
        home_ = std::make_unique<DarIdadod::Test::TempHome>();
        // Static storage keeps argc and argv valid for as long as the application lives, which
        // QGuiApplication requires.
        static int argc = 1;
        static char name[] = "skin-images-test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite()
    {
        application_.reset();
        home_.reset();
    }

    // A fresh cache per test, so no test sees pictures another rendered.
    CSkinImages images_;

private:
    static inline std::unique_ptr<DarIdadod::Test::TempHome> home_;
    static inline std::unique_ptr<QGuiApplication> application_;
};

TEST_F(SkinImagesTest, EveryPictureRendersAtItsSizeForEachScreen)
{
    for (const SkinImageInfo& info : kSkinImages) {
        SCOPED_TRACE(Name(info));
        const QImage image = images_.Image(info.id);
        ASSERT_FALSE(image.isNull()) << "a window would leave this picture out";
        EXPECT_EQ(image.size(), QSize(info.width, info.height));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(HasOpaquePixel(image)) << "the picture is invisible";

        // At scale 2.0 the picture has twice the pixels and reports a ratio of 2, so it is drawn
        // at the same logical size.
        const QImage sharp = images_.Image(info.id, 2.0);
        EXPECT_EQ(sharp.size(), QSize(2 * info.width, 2 * info.height)) << "a HiDPI screen gets a blurred picture";
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    }
}

TEST_F(SkinImagesTest, EverySkinSourceHasAnEntryInTheTable)
{
    // A source without an entry has no size and would never be drawn.
    const QStringList sources = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
    // Equal counts, plus every file naming a table id, catch a source added without an entry.
    EXPECT_EQ(static_cast<std::size_t>(sources.size()), kSkinImages.size());
    for (const QString& source : sources) {
        bool isNumber = false;
        // The file name minus ".svg" must parse as an integer id.
        const int id = QString(source).remove(QStringLiteral(".svg")).toInt(&isNumber);
        EXPECT_TRUE(isNumber && FindSkinImage(id) != nullptr) << source.toStdString() << " is not in SkinImageIds.h";
    }
}

TEST_F(SkinImagesTest, StatesAreTellableApartByThePalette)
{
    // A mixed-up id shows the selected look on an idle control or the other
    // way round; the state colours catch it.
    struct Case {
        SkinImageId id;
        QColor present;
        QColor absent;
    };
    // Each case names a colour the picture must contain and one it must not.
    const Case cases[] = {
        {SkinImageId::TabPairingPressed, kOrange, kTabNormal},
        {SkinImageId::TabSettingsPressed, kOrange, kTabNormal},
        {SkinImageId::TabHelpPressed, kOrange, kTabNormal},
        {SkinImageId::TabAboutPressed, kOrange, kTabNormal},
        {SkinImageId::TabPairingNormal, kTabNormal, kOrange},
        {SkinImageId::TabPairingHover, kTabHover, kOrange},
        {SkinImageId::CheckBoxChecked, kOrange, kBrown},
        {SkinImageId::CheckBoxUnchecked, Qt::white, kOrange},
        {SkinImageId::RadioSelected, kOrange, kBrown},
        {SkinImageId::CaptionClosePressed, kOrange, kBrown},
        {SkinImageId::KeyDigit7, kBrown, kOrange},
    };
    for (const Case& c : cases) {
        const SkinImageInfo* info = FindSkinImage(static_cast<int>(c.id));
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(Name(*info));
        const QImage image = images_.Image(c.id);
        EXPECT_TRUE(HasPixel(image, c.present)) << "missing colour " << c.present.name().toStdString();
        EXPECT_FALSE(HasPixel(image, c.absent)) << "unexpected colour " << c.absent.name().toStdString();
    }
}

TEST_F(SkinImagesTest, AnIdWithoutPictureGivesANullImageEveryTime)
{
    // 158 lies between two skin ids; 249 is a pack picture with no pack loaded.
    for (const int id : {-1, 0, 127, 158, 225, 249, 257, 275, 100000}) {
        SCOPED_TRACE(id);
        // Asked twice, so a remembered miss still comes back null.
        EXPECT_TRUE(images_.Image(id).isNull());
        EXPECT_TRUE(images_.Image(id).isNull());
        EXPECT_TRUE(images_.Image(id, 2.0).isNull());
    }
}

TEST_F(SkinImagesTest, PackPicturesComeFromTheLoadedPackUntilItChanges)
{
    // The pack's resource file path is set by the build.
    const QString pack = QStringLiteral(TEST_PACK_RCC);
    const int page = 250;
    const QImage skin = images_.Image(SkinImageId::TabPairingPressed);

    EXPECT_TRUE(images_.Image(page).isNull()) << "no pack is loaded yet";
    ASSERT_TRUE(QResource::registerResource(pack));
    // The earlier miss for 250 is cached, so registering the pack alone changes nothing.
    EXPECT_TRUE(images_.Image(page).isNull()) << "a missing picture is remembered until the pack changes";

    // Forgetting pack pictures drops that miss, and the next request loads from the pack.
    images_.ForgetPackPictures();
    const QImage loaded = images_.Image(page);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(300, 200)) << "a pack picture keeps the size its pack gives it";
    EXPECT_EQ(loaded.pixel(150, 100), kOrange.rgb());
    EXPECT_EQ(images_.Image(page, 2.0).size(), QSize(600, 400));
    EXPECT_TRUE(images_.Image(kPromotionPicture).isNull()) << "a pack picture of absurd size is refused";
    // An equal cache key means the skin picture was kept and not rendered again.
    EXPECT_EQ(images_.Image(SkinImageId::TabPairingPressed).cacheKey(), skin.cacheKey())
        << "a pack switch rendered the skin again";

    ASSERT_TRUE(QResource::unregisterResource(pack));
    // Unregistering the pack leaves the cached picture in place until the next forget.
    EXPECT_FALSE(images_.Image(page).isNull()) << "pictures stay until the pack switch says so";
    images_.ForgetPackPictures();
    EXPECT_TRUE(images_.Image(page).isNull()) << "the unloaded pack's picture is still shown";
}

TEST_F(SkinImagesTest, TheSharedCacheServesTheViews)
{
    // SkinImage uses one shared cache, and the enum and int forms give the same image.
    const QImage first = SkinImage(SkinImageId::Clock);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(SkinImage(static_cast<int>(SkinImageId::Clock)).cacheKey(), first.cacheKey())
        << "the picture was rendered again";
}

}  // namespace
}  // namespace DarIdadod::View
