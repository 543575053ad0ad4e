#pragma once

// What the prompt window tests share: the widget test support, the main
// thread attached (logins show the auth window from other threads), and the
// shipped English and Korean packs, switched per test, so that the windows
// are drawn, and looked at, with the texts a user sees.

#include "WidgetTestSupport.h"
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "platform/MainThread.h"
#include "support/NoChoiceStore.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace DarIdadod::View::Test {

using DarIdadod::Test::Filled;
using DarIdadod::Test::HasColour;
using DarIdadod::Test::SaveArtefact;
using DarIdadod::Test::ShowsPicture;

using DarIdadod::Test::NoChoiceStore;

class PromptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DarIdadod::Test::EnsureWidgetsApplication();
        static const bool attached = [] {
            Platform::MainThread::Attach();
            return true;
        }();
        (void)attached;
        store_ = std::make_unique<NoChoiceStore>();
        languages_ = std::make_unique<Language::CLanguageResources>(*store_, [] { return std::string("C"); });
        ASSERT_EQ(languages_->EnumerateLanguages(SHIPPED_PACK_FOLDER), 2) << "the English and the Korean pack";
    }
    static void TearDownTestSuite()
    {
        CViewLanguage::Set(nullptr);
        ClearUiFonts();
        languages_.reset();
        store_.reset();
        CSkinImages::Shared().ForgetPackPictures();
    }

    void SetUp() override { UseLanguage("en"); }

    // The views draw with this pack, its texts and its pictures, from now on.
    static void UseLanguage(const std::string& code)
    {
        ASSERT_TRUE(languages_->SwitchToCode(code)) << code;
        CViewLanguage::Set(languages_.get());
        ClearUiFonts();
        CSkinImages::Shared().ForgetPackPictures();
    }
    // The views draw without a pack: every text is empty.
    static void UseNoLanguage()
    {
        CViewLanguage::Set(nullptr);
        ClearUiFonts();
    }

    static QString Text(int id) { return QString::fromStdString(languages_->LoadUiText(id)); }

    static QImage Picture(QWidget& widget)
    {
        return DarIdadod::Test::Picture(widget).convertToFormat(QImage::Format_RGB32);
    }
    static bool Is(const QImage& picture, QPoint at, const QColor& colour)
    {
        return picture.pixelColor(at).rgb() == colour.rgb();
    }
    // Whether some pixel of the area is within `tolerance` of `colour` in
    // each channel: thin strokes of small text seldom reach their exact colour.
    static bool HasNearColour(const QImage& picture, const QColor& colour, const QRect& area, int tolerance = 40)
    {
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) <= tolerance
                    && std::abs(pixel.green() - colour.green()) <= tolerance
                    && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                    return true;
            }
        }
        return false;
    }

    // Runs the event loop until `condition` holds, at most a generous while.
    static bool ProcessUntil(const std::function<bool()>& condition, int limitMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > limitMs)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

private:
    static inline std::unique_ptr<NoChoiceStore> store_;
    static inline std::unique_ptr<Language::CLanguageResources> languages_;
};

#ifdef BARE_PACK_FOLDER
// The shipped English texts in a pack without pictures, for the windows that
// show a pack's pictures: a suite of its own, so that no other pack is
// loaded meanwhile.
class BarePackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        DarIdadod::Test::EnsureWidgetsApplication();
        store_ = std::make_unique<NoChoiceStore>();
        languages_ = std::make_unique<Language::CLanguageResources>(*store_, [] { return std::string("C"); });
        ASSERT_EQ(languages_->EnumerateLanguages(BARE_PACK_FOLDER), 1);
        ASSERT_TRUE(languages_->SwitchToCode("en"));
        CViewLanguage::Set(languages_.get());
        ClearUiFonts();
        CSkinImages::Shared().ForgetPackPictures();
    }
    static void TearDownTestSuite()
    {
        CViewLanguage::Set(nullptr);
        ClearUiFonts();
        languages_.reset();
        store_.reset();
        CSkinImages::Shared().ForgetPackPictures();
    }

    static QImage Picture(QWidget& widget)
    {
        return DarIdadod::Test::Picture(widget).convertToFormat(QImage::Format_RGB32);
    }

private:
    static inline std::unique_ptr<NoChoiceStore> store_;
    static inline std::unique_ptr<Language::CLanguageResources> languages_;
};
#endif

}  // namespace DarIdadod::View::Test
