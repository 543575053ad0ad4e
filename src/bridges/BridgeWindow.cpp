#include "bridges/BridgeWindow.h"

#include "platform/MainThread.h"
#include "platform/MessageWindow.h"

namespace DarIdadod::AppController {

namespace {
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
    if (Platform::MainThread::IsCurrent()) {
        StartTimerHere(id, periodMs, singleShot);
        return;
    }
    Platform::MainThread::Post([this, alive = std::weak_ptr<bool>(alive_), id, periodMs, singleShot] {
        if (alive.lock())
            StartTimerHere(id, periodMs, singleShot);
    });
}

void BridgeWindow::KillTimer(int id)
{
    if (Platform::MainThread::IsCurrent()) {
        StopTimerHere(id);
        return;
    }
    Platform::MainThread::Post([this, alive = std::weak_ptr<bool>(alive_), id] {
        if (alive.lock())
            StopTimerHere(id);
    });
}

void BridgeWindow::StartTimerHere(int id, int periodMs, bool singleShot)
{
    auto& timer = timers_[id];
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
