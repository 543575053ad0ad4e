/*
 * Gives tests a single QCoreApplication and runs its event loop in 10 ms slices, either until a
 * condition holds or for a fixed period.
 */
#include "support/EventLoop.h"

#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace DarIdadod::Test {

namespace {

// One slice of the event loop: returns after at most `slice`, sooner when
// nothing is left to do after an event.
void RunSlice(std::chrono::milliseconds slice)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(slice.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

void EnsureEventLoop()
{
    static int argc = 1;
    static char name[] = "daridadod2-test";
    static char* argv[] = {name, nullptr};
    // Static storage means the application is made and attached once per process, and argc and
    // argv stay valid for its lifetime, as QCoreApplication requires.
    static const std::unique_ptr<QCoreApplication> application = [] {
        auto made = std::make_unique<QCoreApplication>(argc, argv);
        Platform::MainThread::Attach();
        return made;
    }();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is checked first, so one that already holds returns true without running the
    // loop.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        RunSlice(std::chrono::milliseconds(10));
    }
    return true;
}

void PumpFor(std::chrono::milliseconds period)
{
    const auto deadline = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < deadline)
        RunSlice(std::chrono::milliseconds(10));
}

}  // namespace DarIdadod::Test
