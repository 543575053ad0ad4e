/*
 * Wraps a QTimer whose every timeout calls Tick. Tick stops the timer before it runs the check, so
 * nothing ticks again until the caller calls Restart.
 */
#include "shell/VersionCheckTimer.h"

#include "storage/SettingsStore.h"

#include <QTimer>

namespace DarIdadod::Shell {

CVersionCheckTimer::CVersionCheckTimer(Check check, int periodMs)
    : check_(std::move(check)), timer_(std::make_unique<QTimer>())
{
    timer_->setInterval(periodMs);
    // The timer is the connection's context, so the connection ends together with the timer this
    // object owns.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Tick(); });
}

CVersionCheckTimer::~CVersionCheckTimer() = default;

void CVersionCheckTimer::Restart()
{
    if (IsPlatformMarkedUnsupported())
        return;
    timer_->start();
}

void CVersionCheckTimer::Stop()
{
    timer_->stop();
}

bool CVersionCheckTimer::IsRunning() const
{
    return timer_->isActive();
}

bool CVersionCheckTimer::Tick()
{
    if (IsPlatformMarkedUnsupported() || !IsVersionCheckDue())
        return false;
    timer_->stop();
    if (check_)
        check_();
    return true;
}

}  // namespace DarIdadod::Shell
