/*
 * Tests the power actions in two ways. LogindBackendTest runs a private bus daemon and points the
 * system bus address at it. It registers a fake login manager that records each call as interface,
 * method and arguments. PerformWithLogind must ask the matching Can question first and act only on
 * the exact answer "yes". PowerRecorderTest sets a log variable, and Perform then appends one line
 * per action to that file.
 */
#include "platform/Power.h"

#include "support/ChildProcess.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Platform {
namespace {

using namespace std::chrono_literals;
using Power::Action;

// Stands in for logind on a private bus: answers every "Can..." question
// with a configured reply and records every call with its arguments.
class FakeLogind final : public QDBusVirtualObject {
public:
    // How Can questions are answered: with the configured text, with an access-denied error, or
    // with the number 1 where text is expected.
    enum class Reply { Text, Error, Number };

    // Clearing the calls here lets each case compare only the calls made by its own Perform.
    void Configure(Reply reply, const QString& text = {})
    {
        std::lock_guard lock(lock_);
        reply_ = reply;
        text_ = text;
        calls_.clear();
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(lock_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }

    // The lock is needed because the test thread reads Calls at the same time. Methods that do not
    // start with Can get an empty reply, so only the Can answer decides the outcome. For example,
    // Reboot called with false is recorded as "org.freedesktop.login1.Manager.Reboot false".
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(lock_);
        std::string call = (message.interface() + "." + message.member()).toStdString();
        for (const QVariant& argument : message.arguments())
            call += " " + argument.toString().toStdString();
        calls_.push_back(call);
        if (!message.member().startsWith("Can"))
            connection.send(message.createReply());
        else if (reply_ == Reply::Error)
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "no"));
        else if (reply_ == Reply::Number)
            connection.send(message.createReply(QVariant(1)));
        else
            connection.send(message.createReply(QVariant(text_)));
        return true;
    }

private:
    mutable std::mutex lock_;  // guards everything below
    Reply reply_ = Reply::Error;
    QString text_;
    std::vector<std::string> calls_;
};

// A private bus daemon with the fake logind on it, served by a thread of its
// own while the test's thread makes blocking calls. The system bus address
// points at the private bus too, so nothing here can reach the real logind.
class LogindBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The daemon prints its address as its first line of output. ReadLine waits up to ten
        // seconds for it, and a missing or empty line fails the setup.
        ASSERT_TRUE(busDaemon.Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}));
        const auto address = busDaemon.ReadLine(10s);
        ASSERT_TRUE(address && !address->empty()) << "the private bus daemon did not start";
        busAddress = *address;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1);

        // The thread is started and the fake moved onto it before registration, so the fake is
        // already on its own thread when the first message can arrive.
        serviceThread.start();
        fake.moveToThread(&serviceThread);

        // TearDown and the no-manager test reach this same registration again through the
        // connection name "fake-logind".
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(busAddress), "fake-logind");
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &fake));
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
    }

    void TearDown() override
    {
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), "fake-logind")
            .unregisterObject("/org/freedesktop/login1");
        QDBusConnection::disconnectFromBus("fake-logind");
        serviceThread.quit();
        serviceThread.wait();
    }

    int argc = 1;
    char name[16] = "power-test";
    char* argv[1] = {name};
    // Members are destroyed in reverse order, so the application, declared first, outlives the
    // fake, the thread and the bus daemon.
    QCoreApplication app{argc, argv};
    DarIdadod::Test::TempHome home;
    DarIdadod::Test::ChildProcess busDaemon;
    std::string busAddress;
    QThread serviceThread;
    FakeLogind fake;
};

// The trailing dot lets a method name be appended to give the recorded form, for example kManager
// + "CanSuspend".
constexpr const char* kManager = "org.freedesktop.login1.Manager.";

struct ActionMethods {
    Action action;
    std::string may;
    std::string act;
};

const ActionMethods kActions[] = {
    {Action::PowerOff, "CanPowerOff", "PowerOff"},
    {Action::Reboot, "CanReboot", "Reboot"},
    {Action::Sleep, "CanSuspend", "Suspend"},
};

TEST_F(LogindBackendTest, AsksFirstAndActsNonInteractivelyOnlyOnYes)
{
    for (const auto& [action, may, act] : kActions) {
        fake.Configure(FakeLogind::Reply::Text, "yes");
        EXPECT_TRUE(Power::PerformWithLogind(action, busAddress)) << act;
        // Exactly two calls are expected, in this order: the question with no arguments, then the
        // action with the single argument false.
        EXPECT_EQ(fake.Calls(), (std::vector<std::string>{kManager + may, kManager + act + " false"}));
    }
}

TEST_F(LogindBackendTest, AnyOtherAnswerDoesNothing)
{
    struct Case {
        const char* label;
        FakeLogind::Reply reply;
        QString text;
    };
    // Only the exact lowercase "yes" counts. Capitals, the other answers, an empty string, an
    // error and a non-text reply all stop after the question.
    const Case cases[] = {
        {"no", FakeLogind::Reply::Text, "no"},
        {"challenge (would ask for a password)", FakeLogind::Reply::Text, "challenge"},
        {"na", FakeLogind::Reply::Text, "na"},
        {"empty", FakeLogind::Reply::Text, ""},
        {"YES in capitals", FakeLogind::Reply::Text, "YES"},
        {"an error", FakeLogind::Reply::Error, {}},
        {"a number instead of text", FakeLogind::Reply::Number, {}},
    };
    for (const Case& item : cases) {
        for (const auto& [action, may, act] : kActions) {
            fake.Configure(item.reply, item.text);
            EXPECT_FALSE(Power::PerformWithLogind(action, busAddress)) << item.label << ", " << act;
            EXPECT_EQ(fake.Calls(), std::vector<std::string>{kManager + may}) << item.label << ": acted anyway";
        }
    }
}

TEST_F(LogindBackendTest, NoPowerManagerOnTheBusMeansNothingHappens)
{
    // With the service name gone from the bus, nothing reaches the fake even though it would
    // answer yes.
    QDBusConnection::connectToBus(QString::fromStdString(busAddress), "fake-logind")
        .unregisterService("org.freedesktop.login1");
    fake.Configure(FakeLogind::Reply::Text, "yes");
    EXPECT_FALSE(Power::PerformWithLogind(Action::PowerOff, busAddress));
    EXPECT_TRUE(fake.Calls().empty());
    // A bus address that cannot be connected to also yields false.
    EXPECT_FALSE(Power::PerformWithLogind(Action::PowerOff, "unix:path=/nonexistent/bus"));
}

TEST(PowerRecorderTest, PerformAppendsOneLinePerActionWhenTheLogIsSet)
{
    DarIdadod::Test::TempHome home;
    const std::string log = home.File("power.log");
    ::setenv("DARIDADOD2_POWER_LOG", log.c_str(), 1);
    // Guard: should the recorder ever be bypassed, the request goes nowhere.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    // Lines are appended in call order, one lowercase name each; Sleep, for example, writes
    // "sleep".
    EXPECT_TRUE(Power::Perform(Action::Sleep));
    EXPECT_TRUE(Power::Perform(Action::PowerOff));
    EXPECT_TRUE(Power::Perform(Action::Reboot));
    EXPECT_EQ(DarIdadod::Test::ReadTextFile(log), "sleep\npoweroff\nreboot\n");

    ::setenv("DARIDADOD2_POWER_LOG", home.File("missing/folder/power.log").c_str(), 1);
    // A log in a folder that does not exist makes Perform return false. The variable is removed
    // afterwards so later tests do not see it.
    EXPECT_FALSE(Power::Perform(Action::Sleep)) << "a log that cannot be written is a failure, not a power-off";
    ::unsetenv("DARIDADOD2_POWER_LOG");
}

}  // namespace
}  // namespace DarIdadod::Platform
