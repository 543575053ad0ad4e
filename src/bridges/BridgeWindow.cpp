/*
 * Owns a bridge's hidden message window and its timers keyed by id, routing WM_COPYDATA to
 * OnCopyData and ticks to OnTimer. Timer changes go through OnMainThread, which is guarded by the
 * shared alive flag.
 */
#include "bridges/BridgeWindow.h"

#include "platform/MainThread.h"
#include "platform/MessageWindow.h"

namespace DarIdadod::AppController {

namespace {
// An empty handle that outlives every bridge, so Handle() can return a reference even when there
// is no window.
const Platform::WindowHandle kNoWindow;
}

BridgeWindow::BridgeWindow() = default;

BridgeWindow::~BridgeWindow() = default;

const Platform::WindowHandle& BridgeWindow::Handle() const
{
    return window_ ? window_->Handle() : kNoWindow;
}

bool BridgeWindow::CreateHiddenWindow(std::string_view className)
{
    window_ = std::make_unique<Platform::MessageWindow>(className, [this](const Platform::WindowMessage& message) {
        if (message.message == Platform::WM_COPYDATA)
            OnCopyData(message);
        // Every message, copy-data or not, is answered with 0.
        return std::int64_t{0};
    });
    return window_->IsCreated();
}

void BridgeWindow::DestroyHiddenWindow()
{
    window_.reset();
    timers_.clear();
}

void BridgeWindow::SetTimer(int id, int periodMs, bool singleShot)
{
    OnMainThread([this, id, periodMs, singleShot] { StartTimerHere(id, periodMs, singleShot); });
}

void BridgeWindow::KillTimer(int id)
{
    OnMainThread([this, id] { StopTimerHere(id); });
}

bool BridgeWindow::IsTimerActive(int id) const
{
    const auto timer = timers_.find(id);
    return timer != timers_.end() && timer->second->IsActive();
}

void BridgeWindow::OnMainThread(std::function<void()> work)
{
    Platform::MainThread::RunWhileAlive(alive_, std::move(work));
}

void BridgeWindow::StartTimerHere(int id, int periodMs, bool singleShot)
{
    auto& timer = timers_[id];
    // The timer for an id is created once and then reused, so calling SetTimer on a running id
    // restarts it rather than adding a second timer.
    if (!timer)
        timer = std::make_unique<Platform::MainThreadTimer>([this, id] { OnTimer(id); });
    timer->Start(periodMs, singleShot);
}

void BridgeWindow::StopTimerHere(int id)
{
    if (auto timer = timers_.find(id); timer != timers_.end())
        timer->second->Stop();
}

}  // namespace DarIdadod::AppController
