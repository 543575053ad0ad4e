#include "platform/Power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

#include <atomic>

namespace DarIdadod::Platform::Power {

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

// logind answers at once; a bus that hangs must not hold a session thread.
constexpr int kCallTimeoutMs = 5000;

struct LogindMethods {
    const char* may;  // the "is this user allowed" question
    const char* act;
};

LogindMethods MethodsFor(Action action)
{
    switch (action) {
    case Action::PowerOff:
        return {"CanPowerOff", "PowerOff"};
    case Action::Reboot:
        return {"CanReboot", "Reboot"};
    case Action::Sleep:
        return {"CanSuspend", "Suspend"};
    }
    return {nullptr, nullptr};
}

QDBusMessage ManagerCall(const char* method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kManager, method);
}

// "yes" is the only answer that lets the action run without asking for a
// password; "challenge", "no", "na", an error or anything unexpected means
// the privilege is not there, and the action is silently not performed.
bool MayPerform(QDBusConnection& bus, const char* method)
{
    const QDBusMessage answer = bus.call(ManagerCall(method), QDBus::Block, kCallTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1)
        return false;
    const QVariant value = answer.arguments().front();
    return value.metaType() == QMetaType::fromType<QString>() && value.toString() == QLatin1String("yes");
}

bool Request(QDBusConnection& bus, const char* method)
{
    QDBusMessage call = ManagerCall(method);
    call << false;  // not interactive: never ask anyone for a password
    return bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool PerformOn(QDBusConnection bus, Action action)
{
    const LogindMethods methods = MethodsFor(action);
    return methods.may && bus.isConnected() && MayPerform(bus, methods.may) && Request(bus, methods.act);
}

}  // namespace

bool PerformWithLogind(Action action, const std::string& busAddress)
{
    if (busAddress.empty())
        return PerformOn(QDBusConnection::systemBus(), action);

    static std::atomic<int> connections{0};
    const QString name = QStringLiteral("daridadod2-power-%1").arg(++connections);
    const bool accepted = PerformOn(QDBusConnection::connectToBus(QString::fromStdString(busAddress), name), action);
    QDBusConnection::disconnectFromBus(name);
    return accepted;
}

}  // namespace DarIdadod::Platform::Power
