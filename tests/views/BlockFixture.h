#pragma once

// What the tests of the building blocks add to the shared widget test
// support: the texts of a small English pack for each suite, the main thread
// attached (sessions post to it), and pixel checks for pictures and areas.

#include "WidgetTestSupport.h"
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "platform/MainThread.h"
#include "support/NoChoiceStore.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace DarIdadod::View::Test {

using DarIdadod::Test::Filled;
using DarIdadod::Test::HasColour;
using DarIdadod::Test::SaveArtefact;
using DarIdadod::Test::ShowsPicture;

using DarIdadod::Test::NoChoiceStore;

// The pack every view of a suite takes its texts from.
class BlockLanguage {
public:
    BlockLanguage()
    {
        EXPECT_EQ(languages_.EnumerateLanguages(BLOCKS_PACK_FOLDER), 1);
        EXPECT_TRUE(languages_.SwitchToCode("en"));
        CViewLanguage::Set(&languages_);
    }
    ~BlockLanguage()
    {
        CViewLanguage::Set(nullptr);
        ClearUiFonts();
    }

    BlockLanguage(const BlockLanguage&) = delete;
    BlockLanguage& operator=(const BlockLanguage&) = delete;

    std::string Text(Language::UiText id) const { return languages_.LoadUiText(id); }

private:
    NoChoiceStore store_;
    Language::CLanguageResources languages_{store_, [] { return std::string("C"); }};
};

class BlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DarIdadod::Test::EnsureWidgetsApplication();
        static const bool attached = [] {
            Platform::MainThread::Attach();
            return true;
        }();
        (void)attached;
        language_ = std::make_unique<BlockLanguage>();
    }
    static void TearDownTestSuite() { language_.reset(); }

    static std::string Text(Language::UiText id) { return language_->Text(id); }

    // The widget as it paints now, opaque, one pixel per logical pixel.
    static QImage Picture(QWidget& widget)
    {
        return DarIdadod::Test::Picture(widget).convertToFormat(QImage::Format_RGB32);
    }

    static bool Is(const QImage& picture, int x, int y, const QColor& colour)
    {
        return picture.pixelColor(x, y).rgb() == colour.rgb();
    }

private:
    static inline std::unique_ptr<BlockLanguage> language_;
};

}  // namespace DarIdadod::View::Test
