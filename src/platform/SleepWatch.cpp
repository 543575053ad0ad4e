/*
 * Subscribes a QObject receiver to logind's PrepareForSleep signal on the system bus, and the
 * receiver hands each value to the callback. The destructor removes the subscription with the same
 * arguments.
 */
#include "platform/SleepWatch.h"

#include "platform/SleepWatchReceiver.h"

#include <QDBusConnection>

namespace DarIdadod::Platform {

// The receiver exists before the connect and is owned here, so it outlives the subscription.
SleepWatch::SleepWatch(std::function<void(bool suspending)> changed)
    : receiver_(std::make_unique<SleepWatchReceiver>(std::move(changed)))
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus, watching_ stays false and the destructor does nothing.
    if (!bus.isConnected())
        return;
    watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                            receiver_.get(), SLOT(OnPrepareForSleep(bool)));
}

SleepWatch::~SleepWatch()
{
    // The body runs before receiver_ is destroyed, so the receiver is still alive when it is
    // disconnected.
    if (!watching_)
        return;
    QDBusConnection::systemBus().disconnect(QStringLiteral("org.freedesktop.login1"),
                                            QStringLiteral("/org/freedesktop/login1"),
                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                            QStringLiteral("PrepareForSleep"), receiver_.get(),
                                            SLOT(OnPrepareForSleep(bool)));
}

}  // namespace DarIdadod::Platform
