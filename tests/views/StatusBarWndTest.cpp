#include "views/blocks/StatusBarWnd.h"

#include "BlockFixture.h"
#include "support/EventLoop.h"
#include "views/framework/SessionStatusSource.h"
#include "views/framework/UiFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace DarIdadod::View::Test {
namespace {

using DarIdadod::Test::PumpUntil;

// Bar background and text colour, used both to check the bar and to draw the expected text.
const QColor kBackground(250, 250, 250);
const QColor kTextColour(153, 153, 153);

// The controller as the bar sees it: sessions start and end on a session
// thread, and observers hear of them either the way the controller tells
// them (posted to the main thread) or by a call on that thread.
class SessionStandIn final : public ISessionStatusSource {
public:
    // How a change reaches observers: posted to run later on the main thread, or called straight
    // from the session thread.
    enum class Delivery { PostedToMainThread, CalledOnSessionThread };

    // A second registration of the same observer is ignored.
    void RegisterObserver(IControllerObserver* observer) override
    {
        std::lock_guard lock(lock_);
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            observers_.push_back(observer);
    }
    void UnregisterObserver(IControllerObserver* observer) override
    {
        std::lock_guard lock(lock_);
        // Removes every entry for this observer, so one call fully unregisters it.
        std::erase(observers_, observer);
    }
    bool IsSessionConnected() const override
    {
        std::lock_guard lock(lock_);
        return connected_;
    }
    std::string SessionDeviceName() const override
    {
        std::lock_guard lock(lock_);
        return name_;
    }

    std::size_t ObserverCount() const
    {
        std::lock_guard lock(lock_);
        return observers_.size();
    }

    // Changes the state without telling anyone, so a bar made afterwards must read it itself.
    void SetSession(bool connected, std::string name)
    {
        std::lock_guard lock(lock_);
        connected_ = connected;
        name_ = std::move(name);
    }

    // On a thread of its own, as a host would.
    void ChangeOnSessionThread(bool connected, std::string name, Delivery delivery)
    {
        // Capturing by reference is fine because the thread is joined before returning; a posted
        // notice captures only this and the message and runs when the main loop is pumped.
        std::thread session([&] {
            SetSession(connected, name);
            const int message = connected ? kNotifySessionStarted : kNotifySessionEnded;
            if (delivery == Delivery::PostedToMainThread)
                Platform::MainThread::Post([this, message] { Notify(message); });
            else
                Notify(message);
        });
        session.join();
    }

private:
    // The list is copied under the lock and called outside it, so an observer can register or
    // unregister during the call without deadlocking on the non-recursive mutex.
    void Notify(int message)
    {
        std::vector<IControllerObserver*> observers;
        {
            std::lock_guard lock(lock_);
            observers = observers_;
        }
        for (IControllerObserver* observer : observers)
            observer->OnControllerNotification(message);
    }

    mutable std::mutex lock_;  // guards everything below
    std::vector<IControllerObserver*> observers_;
    bool connected_ = false;
    std::string name_;
};

class StatusBarWndTest : public BlockTest {
protected:
    // The host is 600x565, so a 40-pixel bar lands at y = 525.
    void SetUp() override { host.resize(600, 565); }

    void CreateBar()
    {
        bar = MakeView<CStatusBarWnd>(session);
        // The bar places itself; the 10x10 rect given here is not its final geometry.
        bar->CreateBlock(host, QString::fromLatin1(CStatusBarWnd::kWindowName), QRect(0, 0, 10, 10));
    }

    // Text width in the bar's 13-point regular font.
    static int Advance(const QString& text) { return QFontMetrics(UiFontPoints(13, false)).horizontalAdvance(text); }

    // Whether the bar shows `text` from x = `left` on: the same text drawn
    // there on a bare bar gives the same pixels.
    static bool ShowsText(const QImage& picture, int left, const QString& text)
    {
        // The band must contain the text colour and match the expected pixels, so an empty band on
        // both sides cannot pass.
        QImage expected(picture.size(), QImage::Format_RGB32);
        expected.fill(kBackground);
        {
            QPainter painter(&expected);
            painter.setFont(UiFontPoints(13, false));
            painter.setPen(kTextColour);
            painter.drawText(QRect(left, 0, picture.width() - left, picture.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        const QRect band(left, 0, Advance(text), picture.height());
        return HasColour(picture, kTextColour, band) && picture.copy(band) == expected.copy(band);
    }

    // Checks the whole bar for one state.
    void ExpectShows(bool connected, const QString& value, const char* artefact = nullptr)
    {
        const QImage picture = Picture(*bar);
        if (artefact != nullptr)
            SaveArtefact(picture, artefact);
        // The top-left and bottom-right corners stay background.
        EXPECT_TRUE(Is(picture, 2, 2, kBackground));
        EXPECT_TRUE(Is(picture, picture.width() - 2, 37, kBackground));
        EXPECT_TRUE(ShowsPicture(picture, QPoint(16, 12),
                                 connected ? SkinImageId::StatusConnected : SkinImageId::StatusDisconnected,
                                 kBackground));
        const QString label = QString::fromStdString(Text(Language::UiText::StatusPhone)) + QStringLiteral(" :");
        EXPECT_TRUE(ShowsText(picture, 16 + 16 + 3, label)) << "label";
        // The label starts at 16 + 16 + 3 = 35, after the 16-pixel margin and icon; for a label 60
        // wide the next item starts at 35 + 60 + 9 = 104, and a name after the phone icon at 104 +
        // 16 + 6 = 126.
        const int afterLabel = 16 + 16 + 3 + Advance(label) + 9;
        if (connected) {
            EXPECT_TRUE(ShowsPicture(picture, QPoint(afterLabel, 12), SkinImageId::StatusPhone, kBackground));
            EXPECT_TRUE(ShowsText(picture, afterLabel + 16 + 6, value)) << "device name";
        } else {
            EXPECT_TRUE(ShowsText(picture, afterLabel, value)) << "not-connected text";
        }
        // The accessible name joins label and value with " : ".
        EXPECT_EQ(bar->accessibleName(), QString::fromStdString(Text(Language::UiText::StatusPhone)) + " : " + value);
    }

    QString NotConnected() const { return QString::fromStdString(Text(Language::UiText::StatusNotConnected)); }

    QWidget host;
    SessionStandIn session;
    ViewPtr<CStatusBarWnd> bar;
};

TEST_F(StatusBarWndTest, SitsAlongTheBottomOfItsParentAndFollowsItsSize)
{
    CreateBar();
    EXPECT_EQ(bar->geometry(), QRect(0, 525, 600, 40));
    host.show();  // a hidden parent hears of its new size only when shown
    host.resize(700, 300);
    // At height 300 the bar moves to 300 - 40 = 260 and spans the new width.
    EXPECT_EQ(bar->geometry(), QRect(0, 260, 700, 40));
}

TEST_F(StatusBarWndTest, ASessionThatStartsShowsTheDeviceNameAndItsEndShowsNotConnected)
{
    using Delivery = SessionStandIn::Delivery;
    struct Case {
        const char* label;
        Delivery delivery;
        std::string name;
        QString shown;
        const char* artefact;
    };
    const std::vector<Case> cases{
        {"posted to the main thread", Delivery::PostedToMainThread, "Living room phone", "Living room phone",
         "status-bar-connected"},
        {"called on the session thread", Delivery::CalledOnSessionThread, "Phone 2", "Phone 2", nullptr},
        {"a phone without a name", Delivery::PostedToMainThread, "", "Unknown Name Device", nullptr},
    };
    // Each case starts not connected with a new bar, so its first state is read at creation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        session.SetSession(false, {});
        CreateBar();
        ExpectShows(false, NotConnected(), "status-bar-not-connected");

        session.ChangeOnSessionThread(true, c.name, c.delivery);
        // Posted notices need the main loop pumped, so the test waits for the change instead of
        // checking at once.
        ASSERT_TRUE(PumpUntil([&] { return bar->IsConnected(); })) << "the bar never heard that the session started";
        EXPECT_EQ(bar->DeviceName(), c.shown);
        ExpectShows(true, c.shown, c.artefact);

        session.ChangeOnSessionThread(false, {}, c.delivery);
        ASSERT_TRUE(PumpUntil([&] { return !bar->IsConnected(); })) << "the bar never heard that the session ended";
        EXPECT_EQ(bar->DeviceName(), QString());
        ExpectShows(false, NotConnected());
        // Dropping the bar unregisters it before the next case makes another one.
        bar.reset();
    }
}

TEST_F(StatusBarWndTest, ABarMadeDuringASessionShowsItAtOnce)
{
    session.SetSession(true, "Tablet");
    CreateBar();
    EXPECT_TRUE(bar->IsConnected());
    ExpectShows(true, QStringLiteral("Tablet"));
}

TEST_F(StatusBarWndTest, ALongDeviceNameEndsInAnEllipsisInsideTheBar)
{
    // 200 wide letters are far more than the bar can show.
    session.SetSession(true, std::string(200, 'W'));
    CreateBar();
    const QImage picture = Picture(*bar);
    SaveArtefact(picture, "status-bar-long-name");
    // The last 16 pixels stay background, so the elided name stops at the right margin.
    EXPECT_TRUE(Filled(picture, QRect(600 - 16, 0, 16, 40), kBackground)) << "the name runs into the right margin";
}

TEST_F(StatusBarWndTest, ListensOnlyWhileItExists)
{
    CreateBar();
    // One observer while the bar exists, none after it is destroyed.
    EXPECT_EQ(session.ObserverCount(), 1U);
    bar.reset();
    EXPECT_EQ(session.ObserverCount(), 0U);
}

}  // namespace
}  // namespace DarIdadod::View::Test
