#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <vector>

namespace DarIdadod::Platform {

namespace {

// Cleared when the application leaves its event loop, so that a late Post or
// Send from another thread fails instead of waiting forever.
std::atomic<bool> loopAccepting{false};

// Work posted to the main thread waits here, under a lock of ours, and Qt is
// only asked to run the next piece: the hand-over of the work between threads
// is then one that ThreadSanitizer can see, which it cannot inside Qt.
struct PostedWork {
    unsigned long long id;
    std::function<void()> work;
};
std::mutex postedLock;  // guards postedWork and lastPostedId; only ever held alone
std::list<PostedWork> postedWork;
unsigned long long lastPostedId = 0;

void RunNextPosted()
{
    std::function<void()> work;
    {
        std::lock_guard lock(postedLock);
        if (postedWork.empty())
            return;
        work = std::move(postedWork.front().work);
        postedWork.pop_front();
    }
    work();
}

// Work that never ran goes with the application, as Qt's own queued calls do.
void DropPosted()
{
    std::list<PostedWork> dropped;
    {
        std::lock_guard lock(postedLock);
        dropped.swap(postedWork);
    }
}

// One Send from another thread. It runs on the main thread only while still
// Waiting; the loop's end gives up every Send that has not begun to run.
struct SendTicket {
    enum class State { Waiting, Running, Done, GivenUp };
    State state = State::Waiting;
};

// Guards every ticket's state and the list of waiting tickets; only ever
// held alone, and never while the work runs.
std::mutex sendLock;
std::condition_variable sendSettled;
std::vector<std::shared_ptr<SendTicket>> waitingSends;

void Settle(const std::shared_ptr<SendTicket>& ticket, SendTicket::State state)
{
    ticket->state = state;
    std::erase(waitingSends, ticket);
    sendSettled.notify_all();
}

// Gives up a Send that has not run: the loop ended before it got there.
void GiveUp(const std::shared_ptr<SendTicket>& ticket)
{
    std::lock_guard lock(sendLock);
    if (ticket->state == SendTicket::State::Waiting)
        Settle(ticket, SendTicket::State::GivenUp);
}

void OnLoopEnded()
{
    std::lock_guard lock(sendLock);
    loopAccepting = false;
    for (const auto& ticket : std::vector(waitingSends))
        Settle(ticket, SendTicket::State::GivenUp);
}

// Travels with the posted work; when the work is dropped without running
// (the application goes away with it still queued), the Send is given up.
struct SendGuard {
    explicit SendGuard(std::shared_ptr<SendTicket> sent) : ticket(std::move(sent)) {}
    ~SendGuard() { GiveUp(ticket); }
    SendGuard(const SendGuard&) = delete;
    SendGuard& operator=(const SendGuard&) = delete;

    const std::shared_ptr<SendTicket> ticket;
};

QCoreApplication* Application()
{
    return loopAccepting.load() ? QCoreApplication::instance() : nullptr;
}

}  // namespace

namespace MainThread {

void Attach()
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    loopAccepting = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { OnLoopEnded(); });
    QObject::connect(app, &QObject::destroyed, [] { DropPosted(); });
}

bool IsCurrent()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Post(std::function<void()> work)
{
    auto* app = Application();
    if (!app)
        return false;
    unsigned long long id = 0;
    {
        std::lock_guard lock(postedLock);
        id = ++lastPostedId;
        postedWork.push_back({id, std::move(work)});
    }
    if (QMetaObject::invokeMethod(app, &RunNextPosted, Qt::QueuedConnection))
        return true;
    // Not queued: the work must not run later behind its caller's back.
    std::lock_guard lock(postedLock);
    std::erase_if(postedWork, [id](const PostedWork& posted) { return posted.id == id; });
    return false;
}

bool Send(const std::function<void()>& work)
{
    if (IsCurrent()) {
        work();
        return true;
    }
    auto ticket = std::make_shared<SendTicket>();
    {
        std::lock_guard lock(sendLock);
        if (!Application())
            return false;
        waitingSends.push_back(ticket);
    }
    auto guard = std::make_shared<SendGuard>(ticket);
    // Through the same queue as Post, so that one hand-over serves both and
    // work the application drops gives the Send up through its guard.
    const bool queued = Post([guard, &work] {
            {
                std::lock_guard lock(sendLock);
                if (guard->ticket->state != SendTicket::State::Waiting)
                    return;  // given up: the caller may be gone, and `work` with it
                guard->ticket->state = SendTicket::State::Running;
            }
            work();
            std::lock_guard lock(sendLock);
            Settle(guard->ticket, SendTicket::State::Done);
        });
    guard.reset();
    if (!queued)
        GiveUp(ticket);
    std::unique_lock lock(sendLock);
    sendSettled.wait(lock, [&] {
        return ticket->state == SendTicket::State::Done || ticket->state == SendTicket::State::GivenUp;
    });
    return ticket->state == SendTicket::State::Done;
}

bool PostWhileAlive(std::weak_ptr<bool> owner, std::function<void()> work)
{
    return Post([owner = std::move(owner), work = std::move(work)] {
        if (owner.lock())
            work();
    });
}

void RunWhileAlive(std::weak_ptr<bool> owner, std::function<void()> work)
{
    if (IsCurrent()) {
        work();
        return;
    }
    PostWhileAlive(std::move(owner), std::move(work));
}

}  // namespace MainThread

struct MainThreadTimer::Impl {
    QTimer timer;
};

MainThreadTimer::MainThreadTimer(std::function<void()> onTimeout) : impl_(std::make_unique<Impl>())
{
    QObject::connect(&impl_->timer, &QTimer::timeout, [callback = std::move(onTimeout)] { callback(); });
}

MainThreadTimer::~MainThreadTimer() = default;

void MainThreadTimer::Start(int intervalMs, bool singleShot)
{
    impl_->timer.setSingleShot(singleShot);
    impl_->timer.start(intervalMs);
}

void MainThreadTimer::Stop()
{
    impl_->timer.stop();
}

bool MainThreadTimer::IsActive() const
{
    return impl_->timer.isActive();
}

}  // namespace DarIdadod::Platform
