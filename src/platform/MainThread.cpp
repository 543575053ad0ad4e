#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace DarIdadod::Platform {

namespace {

// Cleared when the application is about to leave its event loop, so that a
// late Send from another thread fails instead of waiting forever.
std::atomic<bool> loopAccepting{false};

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
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { loopAccepting = false; });
}

bool IsCurrent()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Post(std::function<void()> work)
{
    auto* app = Application();
    return app && QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

bool Send(const std::function<void()>& work)
{
    if (IsCurrent()) {
        work();
        return true;
    }
    auto* app = Application();
    return app && QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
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
