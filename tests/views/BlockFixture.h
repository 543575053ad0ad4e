#pragma once

// What the tests of the building blocks share: one widget application on the
// main thread in a home of its own, the texts of a small English pack, a
// parent window to place blocks in, pixel look-ups, and pictures of each
// block saved beside the build for a person to look at.

#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "platform/MainThread.h"
#include "support/TempHome.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace DarIdadod::View::Test {

class NoChoiceStore final : public Language::ILanguageChoiceStore {
public:
    std::string ReadLastCode() override { return {}; }
    void WriteLastCode(std::string_view) override {}
    std::string ReadSettingName() override { return {}; }
    void WriteSettingName(std::string_view) override {}
};

// Made for each test suite (as the suite starts, torn down as it ends, while
// Qt is still whole); the widgets of every test live on its thread.
class BlockEnvironment {
public:
    BlockEnvironment()
    {
        static int argc = 1;
        static char name[] = "blocks-test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        Platform::MainThread::Attach();
        EXPECT_EQ(languages_.EnumerateLanguages(BLOCKS_PACK_FOLDER), 1);
        EXPECT_TRUE(languages_.SwitchToCode("en"));
        CViewLanguage::Set(&languages_);
    }
    ~BlockEnvironment()
    {
        CViewLanguage::Set(nullptr);
        // The fonts were made for this application's font database.
        ClearUiFonts();
    }

    BlockEnvironment(const BlockEnvironment&) = delete;
    BlockEnvironment& operator=(const BlockEnvironment&) = delete;

    std::string Text(Language::UiText id) const { return languages_.LoadUiText(id); }

private:
    DarIdadod::Test::TempHome home_;
    std::unique_ptr<QApplication> application_;
    NoChoiceStore store_;
    Language::CLanguageResources languages_{store_, [] { return std::string("C"); }};
};

class BlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { environment_ = std::make_unique<BlockEnvironment>(); }
    static void TearDownTestSuite() { environment_.reset(); }

    static std::string Text(Language::UiText id) { return environment_->Text(id); }

    // The widget as it paints now, one image pixel per logical pixel.
    static QImage Picture(QWidget& widget)
    {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Saved as <build>/view-artefacts/<name>.png.
    static void SaveArtefact(const QImage& picture, const QString& name)
    {
        const QString folder = QStringLiteral(VIEW_ARTEFACT_FOLDER);
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    static bool Is(const QImage& picture, int x, int y, const QColor& colour)
    {
        return picture.pixelColor(x, y).rgb() == colour.rgb();
    }

    // Whether the rectangle holds some pixel of `colour`.
    static bool Holds(const QImage& picture, const QRect& area, const QColor& colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (Is(picture, x, y, colour))
                    return true;
            }
        }
        return false;
    }

    // Whether every pixel of the rectangle is `colour`.
    static bool Filled(const QImage& picture, const QRect& area, const QColor& colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (!Is(picture, x, y, colour))
                    return false;
            }
        }
        return true;
    }

    // Whether the area looks exactly like the skin picture `id` drawn over `background`.
    static bool ShowsPicture(const QImage& picture, QPoint topLeft, SkinImageId id, const QColor& background)
    {
        const QImage skin = SkinImage(id);
        if (skin.isNull())
            return false;
        QImage expected(skin.size(), QImage::Format_RGB32);
        expected.fill(background);
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, 0), skin);
        }
        return picture.copy(QRect(topLeft, skin.size())) == expected;
    }

private:
    static inline std::unique_ptr<BlockEnvironment> environment_;
};

}  // namespace DarIdadod::View::Test
