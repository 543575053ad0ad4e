/*
 * Builds the shared setup for the shell's widget tests. It ensures the offscreen widgets
 * application exists, attaches the main thread once per process, loads the packs from the build's
 * pack folder and switches to English. It then hands the view layer the address of its own
 * resource object, so the object must outlive every widget that reads texts. Destruction clears
 * the view language and the UI fonts.
 */
#pragma once

// What the shell's widget tests share: one offscreen application with the
// main thread attached, and the shipped language packs, English first.

#include "WidgetTestSupport.h"
#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "platform/MainThread.h"
#include "support/NoChoiceStore.h"
#include "views/framework/LanguageSwitch.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"

#include <gtest/gtest.h>

#include <string>

namespace DarIdadod::Shell::Test {

using DarIdadod::Test::NoChoiceStore;

class ShippedLanguages {
public:
    ShippedLanguages()
    {
        DarIdadod::Test::EnsureWidgetsApplication();
        // A function-local static runs its initialiser once per process, so the attach happens
        // once however many fixtures are built.
        static const bool attached = [] {
            Platform::MainThread::Attach();
            return true;
        }();
        (void)attached;
        // Exactly two packs are expected in the folder; any other count fails the test but still
        // continues the setup.
        EXPECT_EQ(languages.EnumerateLanguages(LANGUAGE_PACK_FOLDER), 2);
        EXPECT_TRUE(languages.SwitchToCode("en"));
        View::CViewLanguage::Set(&languages);
    }
    ~ShippedLanguages()
    {
        View::CViewLanguage::Set(nullptr);
        View::ClearUiFonts();
    }

    ShippedLanguages(const ShippedLanguages&) = delete;
    ShippedLanguages& operator=(const ShippedLanguages&) = delete;

    NoChoiceStore store;
    // Declared after store, so store is already constructed when it is passed here; swapping the
    // two members would hand over an unbuilt object.
    Language::CLanguageResources languages{store, [] { return std::string("C"); }};
};

}  // namespace DarIdadod::Shell::Test
