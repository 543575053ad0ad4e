/*
 * Checks that no language menu is built while no pack is listed. Once packs are enumerated and a
 * start language is loaded, each pack becomes one checkable action that carries its command id,
 * and the current language is checked.
 */
#include "shell/LanguageMenu.h"

#include "language/LanguageChoiceStore.h"
#include "language/LanguageResources.h"
#include "support/NoChoiceStore.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace DarIdadod::Shell {
namespace {

using DarIdadod::Test::NoChoiceStore;

// Widgets such as QMenu need an application object, so this creates one on the first call and
// returns the same one afterwards; argc and argv are static because QApplication keeps referring
// to them.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "language_unit_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

TEST(LanguageMenu, ListsEachLanguageWithItsCommandAndChecksTheCurrentOne)
{
    Application();
    NoChoiceStore store;
    Language::CLanguageResources languages(store, [] { return std::string("ko_KR"); });
    EXPECT_EQ(BuildLanguageMenu(languages, "Language"), nullptr);

    languages.EnumerateLanguages(DARIDADOD2_SHIPPED_PACKS);
    ASSERT_TRUE(languages.LoadStartLanguage());
    const std::unique_ptr<QMenu> menu = BuildLanguageMenu(languages, "Language");
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("English"));
    EXPECT_EQ(items[0]->data().toInt(), 33000);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(items[1]->text(), QStringLiteral("한국어"));
    EXPECT_EQ(items[1]->data().toInt(), 33001);
    EXPECT_TRUE(items[1]->isChecked());
}

}  // namespace
}  // namespace DarIdadod::Shell
