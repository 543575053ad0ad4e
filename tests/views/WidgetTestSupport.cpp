/*
 * Shared helpers for the widget tests. One QApplication is made on first request and held in a
 * GoogleTest environment, whose TearDown destroys it after the last test. Picture grabs a widget
 * into an ARGB32 image. The pixel helpers compare colours ignoring alpha, and ShowsPicture checks
 * a skin picture drawn over a background. SaveArtefact writes PNGs into the folder compiled in as
 * VIEW_ARTEFACT_DIR.
 */
#include "WidgetTestSupport.h"

#include "support/TempHome.h"
#include "views/framework/SkinImages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace DarIdadod::Test {

namespace {

// Members start in order: home first, so the application starts in its own home. argc and argv
// come before application, which holds references to them while it lives.
struct WidgetsApplication {
    WidgetsApplication() : application(argc, argv) {}

    TempHome home;
    int argc = 1;
    // argv[0] needs writable char storage, and argv ends with nullptr.
    char name[20] = "views-widget-tests";
    char* argv[2] = {name, nullptr};
    QApplication application;
};

// Ends the application after the last test, while Qt's own globals still
// live (at exit they are partly gone).
class WidgetsApplicationEnvironment : public ::testing::Environment {
public:
    // The function-local static registers the environment once, however many suites ask.
    // AddGlobalTestEnvironment returns the pointer it was given.
    static WidgetsApplicationEnvironment& Register()
    {
        // GoogleTest owns its environments.
        static auto* environment = ::testing::AddGlobalTestEnvironment(new WidgetsApplicationEnvironment);
        return *static_cast<WidgetsApplicationEnvironment*>(environment);
    }

    void TearDown() override { application.reset(); }

    std::unique_ptr<WidgetsApplication> application;
};

}  // namespace

void EnsureWidgetsApplication()
{
    auto& environment = WidgetsApplicationEnvironment::Register();
    // Made only on the first call; later calls keep the same application.
    if (!environment.application) {
        environment.application = std::make_unique<WidgetsApplication>();
    }
}

QImage Picture(QWidget& widget)
{
    // grab renders the widget as it paints itself; the conversion gives every helper the same
    // pixel format.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void SaveArtefact(const QImage& image, const std::string& name)
{
    const QString folder = QStringLiteral(VIEW_ARTEFACT_DIR);
    QDir().mkpath(folder);
    // Spaces in names become underscores in the file name.
    const QString file = QString::fromStdString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString path = folder + QLatin1Char('/') + file + QStringLiteral(".png");
    // A failed write fails the current test.
    EXPECT_TRUE(image.save(path)) << "cannot write " << path.toStdString();
}

bool HasColour(const QImage& image, const QColor& colour, QRect area)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // An empty area means the whole image. It is then clipped, so pixel() reads stay inside the
    // image.
    if (area.isEmpty()) {
        area = pixels.rect();
    }
    area = area.intersected(pixels.rect());
    // Alpha is masked from both sides: 0x80FF8000 and 0xFFFF8000 both become 0xFF8000.
    const QRgb wanted = colour.rgb() & 0xffffff;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((pixels.pixel(x, y) & 0xffffff) == wanted) {
                return true;
            }
        }
    }
    return false;
}

QRect BoundsOfColour(const QImage& image, const QColor& colour)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb wanted = colour.rgb() & 0xffffff;
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if ((pixels.pixel(x, y) & 0xffffff) == wanted) {
                // The union grows the bounds. The null starting rectangle adds nothing, so an
                // image without the colour gives an empty QRect.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

std::string ColourName(QRgb pixel)
{
    return QColor::fromRgb(pixel).name().toStdString();
}

bool Filled(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // rgb() has alpha 255 on both sides, so alpha plays no part. Unlike HasColour, the
            // area is not clipped.
            if (image.pixelColor(x, y).rgb() != colour.rgb())
                return false;
        }
    }
    return true;
}

bool ShowsPicture(const QImage& image, QPoint topLeft, View::SkinImageId id, const QColor& background)
{
    const QImage skin = View::SkinImage(id);
    // A missing skin picture counts as not shown.
    if (skin.isNull())
        return false;
    // Transparent skin pixels take the background fill. The result must equal the same-size patch
    // at topLeft.
    QImage expected(skin.size(), QImage::Format_RGB32);
    expected.fill(background);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), skin);
    }
    return image.copy(QRect(topLeft, skin.size())) == expected;
}

}  // namespace DarIdadod::Test
