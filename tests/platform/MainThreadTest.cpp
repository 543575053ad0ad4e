#include "platform/MainThread.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <atomic>
#include <future>
#include <thread>

namespace DarIdadod::Test {
namespace {

using namespace Platform;

// An application that counts the calls other threads queue for it. Qt shows
// a queued event to compressEvent only while the receiver has other events
// waiting.
class WatchedApplication final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    std::atomic<int> callsQueued{0};

protected:
    bool compressEvent(QEvent* event, QObject* receiver, QPostEventList* posted) override
    {
        if (event->type() == QEvent::MetaCall)
            ++callsQueued;
        return QCoreApplication::compressEvent(event, receiver, posted);
    }
};

int argc = 1;
char name[] = "main-thread-test";
char* argv[] = {name, nullptr};

TEST(MainThreadTest, SendFromAnotherThreadRunsOnTheMainThreadWhileTheLoopRuns)
{
    QCoreApplication app(argc, argv);
    MainThread::Attach();
    std::thread::id ranOn;
    std::future<bool> sent;
    QTimer::singleShot(0, &app, [&] {
        sent = std::async(std::launch::async, [&] {
            const bool result = MainThread::Send([&] { ranOn = std::this_thread::get_id(); });
            QCoreApplication::quit();
            return result;
        });
    });
    app.exec();
    ASSERT_TRUE(sent.valid());
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThreadTest, SendQueuedAsTheLoopEndsReturnsAndTellsThatNothingRan)
{
    WatchedApplication app(argc, argv);
    std::atomic<bool> ran{false};
    std::future<bool> sent;
    // Connected before Attach: runs once the loop has taken its last turn,
    // before the platform layer hears that it ended.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        QCoreApplication::postEvent(&app, new QEvent(QEvent::User));
        sent = std::async(std::launch::async, [&] { return MainThread::Send([&] { ran = true; }); });
        EXPECT_TRUE(WaitUntil([&] { return app.callsQueued > 0; }));
    });
    MainThread::Attach();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();

    ASSERT_TRUE(sent.valid());
    const bool returned = sent.wait_for(kEventLimit) == std::future_status::ready;
    EXPECT_TRUE(returned) << "a session thread caught in Send would hold up the exit";
    if (!returned)
        QCoreApplication::processEvents();  // lets the caught thread go
    EXPECT_FALSE(sent.get()) << "the work did not run, and the caller must know";
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran) << "work given up never runs later";
    auto late = std::async(std::launch::async, [&] { return MainThread::Send([&] { ran = true; }); });
    ASSERT_EQ(late.wait_for(kEventLimit), std::future_status::ready);
    EXPECT_FALSE(late.get()) << "a Send after the loop ended";
}

}  // namespace
}  // namespace DarIdadod::Test
