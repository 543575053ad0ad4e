/*
 * Tests the pairing window's widgets: the drawn pages in English and Korean, the buttons that move
 * between them, and what a language reload, the one-second timer and worker threads do. The fakes
 * follow the model test's fakes, with atomic flags because worker threads write them while the
 * main thread reads. Make builds the window as a content view in a 600 by 434 area, with a
 * disconnect callback and a failure notice that only record. Each page is grabbed and saved as a
 * picture named after the page and language.
 */
#include "PromptFixture.h"
#include "views/pairing/PairingWnd.h"

#include <QTest>

#include <thread>

namespace DarIdadod::View::Test {
namespace {

// About the content area of the main window.
constexpr QSize kAreaSize{600, 434};

// Unlike the model test's fake, this one fails only on an empty queue, and WithdrawKey always
// succeeds, recording whatever key is current.
class ScriptedKeys final : public IPairingKeySource {
public:
    bool IsRelayLoggedIn() const override { return loggedIn; }
    bool RequestKey(std::string& key, int& validitySeconds) override
    {
        if (issued.empty())
            return false;
        key = current = issued.front().first;
        validitySeconds = issued.front().second;
        issued.erase(issued.begin());
        return true;
    }
    bool WithdrawKey() override
    {
        withdrawn.push_back(current);
        current.clear();
        return true;
    }
    void SetRelayWatcher(std::function<void(bool)> w) override { watcher = std::move(w); }

    std::atomic<bool> loggedIn{true};
    std::vector<std::pair<std::string, int>> issued;
    std::string current;
    std::vector<std::string> withdrawn;
    std::function<void(bool)> watcher;
};

class ScriptedSession final : public ISessionStatusSource {
public:
    void RegisterObserver(IControllerObserver* o) override { observer = o; }
    void UnregisterObserver(IControllerObserver*) override { observer = nullptr; }
    bool IsSessionConnected() const override { return connected; }
    std::string SessionDeviceName() const override { return name; }

    IControllerObserver* observer = nullptr;
    std::atomic<bool> connected{false};
    std::string name = "Galaxy of Mina";
};

class PairingWndTest : public PromptTest {
protected:
    void SetUp() override
    {
        PromptTest::SetUp();
        area_ = std::make_unique<QWidget>();
        area_->resize(kAreaSize);
    }
    // The view is dropped before the area it was created in.
    void TearDown() override
    {
        view_.reset();
        area_.reset();
    }
    // The disconnect callback and the failure notice are set before CreateContentView, and the
    // area is shown before the view.
    CPairingWnd& Make()
    {
        view_ = MakeView<CPairingWnd>(&keys_, &session_, [this] { ++disconnects_; });
        view_->SetFailureNotice([this](const QString& text) { notices_.push_back(text); });
        view_->SetPcName(QStringLiteral("study-pc"));
        EXPECT_TRUE(view_->CreateContentView(*area_, QStringLiteral("DarIdadodPairingWnd")));
        area_->show();
        view_->show();
        return *view_;
    }
    // The picture of the page that shows, saved as pairing-<name>-<language>.
    QImage Shot(const std::string& name, const std::string& language)
    {
        QImage picture = Picture(*view_->VisiblePage());
        SaveArtefact(picture, "pairing-" + name + "-" + language);
        return picture;
    }

    ScriptedKeys keys_;
    ScriptedSession session_;
    int disconnects_ = 0;
    std::vector<QString> notices_;
    std::unique_ptr<QWidget> area_;
    ViewPtr<CPairingWnd> view_;
};

TEST_F(PairingWndTest, DrawsEveryPageInEnglishAndKorean)
{
    for (const std::string language : {"en", "ko"}) {
        UseLanguage(language);
        // The relay starts logged out, so the window opens on RelayPending. The second queued key
        // has validity 0, so a second request gives an expired key.
        keys_.loggedIn = false;
        keys_.issued = {{"4821", 179}, {"9051", 0}};
        session_.connected = false;
        CPairingWnd& view = Make();
        ASSERT_EQ(view.VisiblePage(), view.RelayPendingPage()) << language;
        QImage picture = Shot("relay-pending", language);
        EXPECT_TRUE(HasNearColour(picture, QColor(51, 51, 51), view.RelayPendingPage()->TextRect(), 10))
            << language << ": text 169 under the illustration";

        // A relay login moves to Intro, and clicking its orange button takes the first key and
        // opens the Key page.
        view.Model().OnRelayConnection(true);
        ASSERT_EQ(view.VisiblePage(), view.IntroPage()) << language;
        picture = Shot("intro", language);
        EXPECT_TRUE(HasColour(picture, QColor(255, 119, 1), view.IntroPage()->RequestButton()->geometry()))
            << language << ": the orange request button";
        EXPECT_TRUE(view.IntroPage()->PromotionBar()->isVisible());

        QTest::mouseClick(view.IntroPage()->RequestButton(), Qt::LeftButton);
        ASSERT_EQ(view.VisiblePage(), view.KeyPage()) << language;
        EXPECT_EQ(view.KeyPage()->KeyDisplay()->KeyText(), QStringLiteral("4821"));
        EXPECT_TRUE(view.KeyPage()->CancelButton()->isVisible());
        EXPECT_FALSE(view.KeyPage()->RetryButton()->isVisible());
        picture = Shot("key", language);
        EXPECT_TRUE(HasNearColour(picture, QColor(255, 119, 1), view.KeyPage()->CurrentLayout().countdown, 10))
            << language << ": the countdown in orange";

        // The queued 0-second key expires at once, so Retry replaces Cancel, the key reads "----"
        // and the clock row is gone.
        view.Model().RequestPairingKey();  // a key issued without validity expires at once
        EXPECT_TRUE(view.KeyPage()->RetryButton()->isVisible());
        EXPECT_FALSE(view.KeyPage()->CancelButton()->isVisible());
        EXPECT_EQ(view.KeyPage()->KeyDisplay()->KeyText(), QStringLiteral("----"));
        EXPECT_TRUE(view.KeyPage()->CurrentLayout().clock.isEmpty()) << "no clock row once expired";
        Shot("key-expired", language);

        // The session must report connected before the notification so the Connected page gets the
        // session's device name.
        session_.connected = true;
        view.Model().OnControllerNotification(kNotifySessionStarted);
        ASSERT_EQ(view.VisiblePage(), view.ConnectedPage()) << language;
        EXPECT_EQ(view.ConnectedPage()->DeviceName(), QStringLiteral("Galaxy of Mina"));
        picture = Shot("connected", language);
        // The disconnect button runs the callback given to the view, counted in disconnects_.
        QTest::mouseClick(view.ConnectedPage()->DisconnectButton(), Qt::LeftButton);
        EXPECT_EQ(disconnects_, 1) << language;
        // The count and view are reset so the next language starts from a fresh Make in the same
        // area.
        disconnects_ = 0;
        view_.reset();
    }
}

TEST_F(PairingWndTest, CancelAfterRelayLogoutShowsRelayPending)
{
    keys_.issued = {{"1357", 120}};
    CPairingWnd& view = Make();
    QTest::mouseClick(view.IntroPage()->RequestButton(), Qt::LeftButton);
    ASSERT_EQ(view.VisiblePage(), view.KeyPage());
    // Logging out while the key shows makes Cancel fall back to RelayPending, hide the key page
    // and withdraw the key.
    keys_.loggedIn = false;
    QTest::mouseClick(view.KeyPage()->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(view.VisiblePage(), view.RelayPendingPage());
    EXPECT_FALSE(view.KeyPage()->isVisible());
    EXPECT_EQ(keys_.withdrawn, std::vector<std::string>{"1357"});
}

// No keys are queued, so the request fails and the failure notice is called once with the pack's
// text.
TEST_F(PairingWndTest, FailedRequestShowsTheNoticeAndKeepsThePage)
{
    CPairingWnd& view = Make();
    QTest::mouseClick(view.IntroPage()->RequestButton(), Qt::LeftButton);
    EXPECT_EQ(view.VisiblePage(), view.IntroPage());
    EXPECT_EQ(notices_, std::vector<QString>{QStringLiteral("키 발급 실패")});
}

// Two ticks from 95 seconds leave 93, shown as "01:33", and ReloadTexts must keep the key and the
// running timer.
TEST_F(PairingWndTest, LanguageSwitchKeepsKeyAndCountdown)
{
    keys_.issued = {{"2468", 95}};
    CPairingWnd& view = Make();
    QTest::mouseClick(view.IntroPage()->RequestButton(), Qt::LeftButton);
    view.Model().Tick();
    view.Model().Tick();
    UseLanguage("ko");
    view.ReloadTexts();
    EXPECT_EQ(view.VisiblePage(), view.KeyPage());
    EXPECT_EQ(view.KeyPage()->KeyDisplay()->KeyText(), QStringLiteral("2468"));
    EXPECT_EQ(view.Model().CountdownText(), "01:33");
    EXPECT_TRUE(view.Model().TimerRunning());
}

// No Tick calls here: only the window's own one-second timer can lower the count.
TEST_F(PairingWndTest, TheCountdownRunsOnItsTimer)
{
    keys_.issued = {{"8642", 60}};
    CPairingWnd& view = Make();
    QTest::mouseClick(view.IntroPage()->RequestButton(), Qt::LeftButton);
    EXPECT_TRUE(ProcessUntil([&] { return view.Model().RemainingSeconds() < 60; }))
        << "the one-second timer advanced the countdown";
}

// The worker thread logs the relay out and asks for the connected page. Once the queue runs, only
// the connected page shows.
TEST_F(PairingWndTest, NetworkThreadsChangePagesOnTheMainThread)
{
    CPairingWnd& view = Make();
    ASSERT_TRUE(static_cast<bool>(keys_.watcher));
    std::thread network([&] {
        keys_.loggedIn = false;
        keys_.watcher(false);
        session_.connected = true;
        view.Model().ShowConnectedPage();
    });
    network.join();
    EXPECT_TRUE(ProcessUntil([&] { return view.VisiblePage() == view.ConnectedPage(); }));
    EXPECT_TRUE(view.ConnectedPage()->isVisible());
    EXPECT_FALSE(view.RelayPendingPage()->isVisible());
}

}  // namespace
}  // namespace DarIdadod::View::Test
