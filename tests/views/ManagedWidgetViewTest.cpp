/*
 * Checks CManagedWidgetView through the two users shown here: the popup registry and the content
 * view set. A counting view records each OnShowView and ReloadTexts call and answers CanLeave with
 * a flag. The first test builds one popup per spec and checks names, titles, sizes, top-most
 * flags, hiding and centring, then ShowIfHidden and ReloadTexts. The second test shows that a
 * content view refusing to be left blocks a switch while it exists. Once it is destroyed with its
 * content area, the set skips it.
 */
#include "views/framework/ManagedWidgetView.h"

#include "BlockFixture.h"
#include "views/framework/ContentViews.h"
#include "views/framework/PopupRegistry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DarIdadod::View::Test {
namespace {

// A view that counts what the controller told it.
class CountingView final : public IDarIdadodWnd {
public:
    void OnShowView() override { ++shown; }
    void ReloadTexts() override { ++reloads; }
    bool CanLeave() override { return canLeave; }

    int shown = 0;
    int reloads = 0;
    bool canLeave = true;
};

// Keeps raw pointers in creation order, so made[i] matches kPopupSpecs[i] only if Create visits
// the specs in order. The test also uses a PopupKind value as an index into made.
class WidgetPopups final : public IPopupFactory {
public:
    std::unique_ptr<IManagedView> CreatePopup(const PopupSpec& spec) override
    {
        ViewPtr<CountingView> view = MakeView<CountingView>();
        // The window name is converted with its explicit size, so it does not need a terminating
        // null.
        view->CreatePopup(QString::fromUtf8(spec.windowName.data(), static_cast<qsizetype>(spec.windowName.size())),
                          QSize(spec.width, spec.height), spec.topmost);
        made.push_back(view.get());
        // The managed view takes ownership of the counting view. The pointers kept in made stay
        // usable only while the registry holds it.
        return std::make_unique<CManagedWidgetView>(ViewPtr<IDarIdadodWnd>(std::move(view)));
    }
    std::vector<CountingView*> made;
};

TEST_F(BlockTest, PopupsAreNamedSizedCentredHiddenWindowsThatTheRegistryReaches)
{
    WidgetPopups factory;
    CPopupRegistry popups;
    popups.Create(factory);
    ASSERT_EQ(factory.made.size(), kPopupSpecs.size());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (std::size_t i = 0; i < kPopupSpecs.size(); ++i) {
        const PopupSpec& spec = kPopupSpecs[i];
        const CountingView& view = *factory.made[i];
        const QString name = QString::fromUtf8(spec.windowName.data(), static_cast<qsizetype>(spec.windowName.size()));
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(view.objectName(), name);
        EXPECT_EQ(view.windowTitle(), name) << "desktop tools find the window by this title";
        EXPECT_EQ(view.size(), QSize(spec.width, spec.height));
        EXPECT_TRUE(view.isWindow());
        EXPECT_EQ(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint), spec.topmost);
        EXPECT_FALSE(view.isVisible());
        EXPECT_EQ(view.geometry().center(), screen.center()) << "not centred on the screen";
    }

    popups.ShowIfHidden(PopupKind::Tutorial);
    CountingView& tutorial = *factory.made[static_cast<std::size_t>(PopupKind::Tutorial)];
    EXPECT_TRUE(tutorial.isVisible());
    EXPECT_EQ(tutorial.shown, 1);

    popups.ReloadTexts();
    // Every popup reloads its texts exactly once, except the Diagnostic popup, which is never
    // reloaded.
    for (std::size_t i = 0; i < kPopupSpecs.size(); ++i)
        EXPECT_EQ(factory.made[i]->reloads, kPopupSpecs[i].kind == PopupKind::Diagnostic ? 0 : 1)
            << kPopupSpecs[i].windowName;
}

TEST_F(BlockTest, AContentViewGoneWithItsMainWindowIsSkipped)
{
    auto area = std::make_unique<QWidget>();
    area->resize(600, 400);
    ViewPtr<CountingView> owned = MakeView<CountingView>();
    owned->CreateContentView(*area, QStringLiteral("DarIdadodHelpWnd"));
    CountingView* help = owned.release();  // the content area owns it now

    class OneView final : public IContentViewFactory {
    public:
        explicit OneView(CountingView& view) : view_(view) {}
        std::unique_ptr<IManagedView> CreateContentView(const ContentViewSpec& spec) override
        {
            if (spec.kind != ContentViewKind::Help)
                return nullptr;
            // Wraps the view by reference rather than ownership, because the content area already
            // owns it.
            return std::make_unique<CManagedWidgetView>(static_cast<IDarIdadodWnd&>(view_));
        }

    private:
        CountingView& view_;
    } factory(*help);
    CContentViews views;
    views.Create(factory);

    // Makes the Help view refuse to be left, so switching away from it must fail while it exists.
    help->canLeave = false;
    area->show();
    ASSERT_TRUE(views.Switch(ContentViewKind::Help));
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->geometry(), area->rect()) << "a content view fills the content area";
    EXPECT_FALSE(views.Switch(ContentViewKind::About));

    // Destroying the view and then its area leaves the set holding a wrapper for a widget that is
    // gone. The switch must then succeed, and reloading texts must not reach the destroyed widget.
    help->Destroy();
    area.reset();
    EXPECT_TRUE(views.Switch(ContentViewKind::About)) << "a view that is gone still refused";
    views.ReloadTexts();
}

}  // namespace
}  // namespace DarIdadod::View::Test
