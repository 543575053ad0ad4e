// The version check at start, against the reference version service: the
// real daridadod2 and daridadod2-servers in the test's private network
// namespace. The companion's own version is 2.2.0.0.

#include "CompanionFixture.h"

#include "support/ChildProcess.h"
#include "support/PeerNamespace.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

namespace DarIdadod::Test {
namespace {

constexpr const char* kReady = "DarIdadod2 ready: ";
// Ends in ".ini", so the launcher gets it as it is; nobody listens there.
constexpr const char* kLink = "http://127.0.0.1:9/QxVersion.ini";

// One row per answer of the version service. serverOptions go to PointAtVersionService as they
// are, versionLine must equal the first "Version check: " line exactly, and starts and recorded
// are checked after that line.
struct VersionCase {
    const char* label;
    std::vector<std::string> serverOptions;  // empty: no server at all
    std::string versionLine;                 // the companion's line about the result
    bool starts;                             // the controller starts (else the companion ends)
    bool recorded;                           // ForceUpdateCheckDate written
};

// Counts the lines that begin with prefix. count_if gives a signed count; the cast lets callers
// compare it with 0U and 1U without a sign mismatch.
std::size_t CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
}

// Gives an empty string when the settings file does not exist, so a search for
// ForceUpdateCheckDate= yields false instead of failing on a missing file.
std::string IniText(const TempHome& home)
{
    const std::string ini = home.File(".config/QUARVEX/DarIdadod2/daridadod.ini");
    return std::filesystem::exists(ini) ? ReadTextFile(ini) : "";
}

TEST(VersionCheckTest, EachResultStartsOnceOrEndsAsItShould)
{
    const VersionCase cases[] = {
        {"up to date", {"--max-ver", "2.2.0.0", "--min-ver", "2.0.0.0", "--app-link", kLink},
         "Version check: up to date", true, true},
        {"update available, declined", {"--max-ver", "2.2.0.1", "--min-ver", "2.2.0.0", "--app-link", kLink},
         std::string("Version check: update available (") + kLink + ")", true, false},
        {"update required", {"--max-ver", "2.3.0.0", "--min-ver", "2.2.0.1", "--app-link", kLink},
         std::string("Version check: update required (") + kLink + ")", false, false},
        {"no link", {"--max-ver", "2.3.0.0", "--min-ver", "2.2.0.1", "--app-link", ""},
         "Version check: no answer from the version service", true, false},
        {"no server", {}, "Version check: no answer from the version service", true, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh home and fresh processes, so a check date or settings file left
        // by one case cannot change the next.
        TempHome home;
        ChildProcess servers;
        ChildProcess companion;
        PointAtVersionService(home, servers, c.serverOptions);
        // DISPLAY and WAYLAND_DISPLAY are set empty so the companion runs with no display.
        std::vector<std::string> environment = home.Environment();
        environment.push_back("DISPLAY=");
        environment.push_back("WAYLAND_DISPLAY=");
        ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, environment));
        // The first version line is the result of the check at start; every other expectation in
        // the case follows from it.
        const auto line = companion.WaitForLineStartingWith("Version check: ", kLineLimit);
        ASSERT_TRUE(line) << "no version line";
        EXPECT_EQ(*line, c.versionLine);
        if (c.starts) {
            ASSERT_TRUE(companion.WaitForLineStartingWith(kReady, kLineLimit)) << "the companion did not start";
            // A second result (as after a resume) does not start it again.
            ASSERT_TRUE(companion.WriteLine("check-version"));
            const auto again = companion.WaitForLineStartingWith("Version check: ", kLineLimit);
            ASSERT_TRUE(again);
            EXPECT_EQ(*again, c.versionLine);
            ASSERT_TRUE(companion.WriteLine("quit"));
            const auto status = companion.WaitExit(kLineLimit);
            ASSERT_TRUE(status);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
            // After quit, exactly one ready line in the whole transcript proves that the second
            // result did not start the controller again.
            EXPECT_EQ(CountStartingWith(companion.Transcript(), kReady), 1U);
        } else {
            // The message is answered OK: the launcher beside the companion
            // is copied and started for "install", and the companion ends
            // without starting.
            std::vector<std::string> rest;
            // Reads until ReadLine gives nothing, collecting what the companion printed after the
            // version line.
            while (const auto next = companion.ReadLine(kLineLimit))
                rest.push_back(*next);
            const auto status = companion.WaitExit(kLineLimit);
            ASSERT_TRUE(status) << "the companion did not end";
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
            // Both the transcript and the lines read here are counted, so a ready line would be
            // caught in either.
            EXPECT_EQ(CountStartingWith(companion.Transcript(), kReady) + CountStartingWith(rest, kReady), 0U);
            // Exactly one "Message: " line is the required-update prompt.
            EXPECT_EQ(CountStartingWith(rest, "Message: "), 1U);
            // The launcher's copy in the settings folder shows that the install path was taken.
            EXPECT_TRUE(std::filesystem::exists(home.File(".config/QUARVEX/DarIdadod2/_ZaZedadevi")));
        }
        const bool recorded = IniText(home).find("ForceUpdateCheckDate=") != std::string::npos;
        EXPECT_EQ(recorded, c.recorded) << IniText(home);
        // Pid is positive only when a server was started. The "no server" case has empty options
        // and none to stop.
        if (servers.Pid() > 0) {
            servers.Signal(SIGTERM);
            servers.WaitExit(kLineLimit);
        }
    }
}

// A version service elsewhere needs a network: the companion says that it
// waits, and the first address that appears (a veth pair into a peer
// namespace, where nobody answers) lets the check run and the start follow.
TEST(NetworkWaitTest, ARemoteVersionServiceWaitsForTheFirstNetworkThenStarts)
{
    TempHome home;
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=http://10.213.0.2:9\n");
    std::vector<std::string> environment = home.Environment();
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    ChildProcess companion;
    ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, environment));
    // The waiting line must be seen before the network exists; otherwise the test could not show
    // that the new address ended the wait.
    ASSERT_TRUE(companion.WaitForLineStartingWith("Waiting for a network connection", kLineLimit));

    // Building the peer namespace brings up the veth address. An empty Failure means the setup
    // worked.
    PeerNamespace network;
    ASSERT_EQ(network.Failure(), "");
    const auto line = companion.WaitForLineStartingWith("Version check: ", kLineLimit);
    ASSERT_TRUE(line) << "the wait did not end when the network came";
    EXPECT_EQ(*line, "Version check: no answer from the version service");
    ASSERT_TRUE(companion.WaitForLineStartingWith(kReady, kLineLimit));
    ASSERT_TRUE(companion.WriteLine("quit"));
    const auto status = companion.WaitExit(kLineLimit);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Asked to end while it waits, the companion ends at once and in order.
TEST(NetworkWaitTest, QuitWhileWaitingEndsWithoutStarting)
{
    TempHome home;
    // The host name cannot resolve and the namespace has no network, so the companion stays in its
    // wait until the signal.
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=https://updates.example.invalid\n");
    std::vector<std::string> environment = home.Environment();
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    ChildProcess companion;
    ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, environment));
    ASSERT_TRUE(companion.WaitForLineStartingWith("Waiting for a network connection", kLineLimit));
    // SIGTERM arrives during the wait. Exit status 0 rather than a death by signal shows an
    // orderly end.
    ASSERT_TRUE(companion.Signal(SIGTERM));
    const auto status = companion.WaitExit(kLineLimit);
    ASSERT_TRUE(status) << "the companion did not end while waiting";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Once per start the log server hears which build, version, platform and
// language run, each value as it is and blanks removed from build and os.
TEST(UsageReportTest, TheStartIsReportedToTheLogServer)
{
    TempHome home;
    ChildProcess servers;
    const std::string log = home.File("usage.log");
    // Port 0 for both listeners lets the servers pick free ports. The log file is where the
    // servers write each usage report they receive.
    ASSERT_TRUE(servers.Start({BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port", "0", "--log-file", log}));
    const auto http = servers.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
    ASSERT_TRUE(http);
    // The base URL is built from the port the servers printed, which is the text after the last
    // colon.
    const std::string base = "http://127.0.0.1:" + http->substr(http->rfind(':') + 1);
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nLogServer=" + base + "\npackagename=Net Cafe\n");
    std::vector<std::string> environment = home.Environment();
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    ChildProcess companion;
    ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, environment));
    ASSERT_TRUE(companion.WaitForLineStartingWith(kReady, kLineLimit));
    ASSERT_TRUE(companion.WriteLine("quit"));
    // The log is read only after the companion has exited, because the report thread is awaited at
    // exit.
    ASSERT_TRUE(companion.WaitExit(kLineLimit));
    // The report's thread is awaited at exit: the line is there.
    const std::string line = std::filesystem::exists(log) ? ReadTextFile(log) : "";
    EXPECT_TRUE(std::regex_search(line, std::regex("^[0-9]+ 127\\.0\\.0\\.1 /remote/playing\\?guid=[0-9a-f]{32}"
                                                   "&build=NetCafe&version=2\\.2\\.0\\.0&os=linux[0-9.]+(64|32)bit"
                                                   "&lang=English\n$")))
        << line;
}

// The launcher's check against the reference server's version file, for the
// companion beside it (version 2.2.0.0): its exit codes; a launcher alone
// finds no companion.
TEST(LauncherTest, CheckVersionExitsWithTheCodeOfTheComparison)
{
    const struct {
        std::vector<std::string> options;
        int code;
    } cases[] = {
        {{"--max-ver", "2.2.0.0", "--min-ver", "2.0.0.0"}, 0},
        {{"--max-ver", "2.2.0.1", "--min-ver", "2.0.0.0"}, 40},
        {{"--max-ver", "2.3.0.0", "--min-ver", "2.2.1.0"}, 41},
        {{}, 43},
    };
    for (const auto& c : cases) {
        TempHome home;
        ChildProcess servers;
        // Port 9 on loopback has no listener. Only the row with no options keeps this URL.
        std::string url = "http://127.0.0.1:9/dazeruvura/QxVersion.ini";
        if (!c.options.empty()) {
            std::vector<std::string> command = {BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port",
                                                "0"};
            command.insert(command.end(), c.options.begin(), c.options.end());
            ASSERT_TRUE(servers.Start(command));
            const auto http = servers.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
            ASSERT_TRUE(http);
            // The same file path, on the port the started server reports.
            url = "http://127.0.0.1:" + http->substr(http->rfind(':') + 1) + "/dazeruvura/QxVersion.ini";
        }
        // The element is wrapped in double quotes so the launcher gets it as a single argument,
        // with its inner single quotes intact.
        const std::string parameters = " \"<ZAZEDADEVI_PARAM Lang='English' Command='checkversion' ProgramID='DARIDADOD2' "
                                       "SilentInstall='0' VersionFileURL='" + url + "' ForceCheck='1' "
                                       "CheckMinorVersion='1' IniFileName='x.ini' RetWindowHandle='0'/>\"";
        const ProgramRun run = RunProgram(home, BinaryPath("ZaZedadevi") + parameters);
        EXPECT_EQ(run.status, c.code) << url << run.err;
        if (servers.Pid() > 0) {
            servers.Signal(SIGTERM);
            servers.WaitExit(kLineLimit);
        }
    }
    TempHome home;
    // The copied launcher sits in the temporary home with no companion beside it, so the check
    // must fail with 49.
    std::filesystem::copy_file(BinaryPath("ZaZedadevi"), home.File("ZaZedadevi"));
    const ProgramRun alone = RunProgram(home, home.File("ZaZedadevi") + " \"<ZAZEDADEVI_PARAM Command='checkversion' "
                                              "VersionFileURL='http://127.0.0.1:9/v.ini'/>\"");
    EXPECT_EQ(alone.status, 49) << alone.err;
}

// Suspend and resume as logind announces them: a private bus stands in for
// the system bus, the test owns logind's name and sends PrepareForSleep.
// After the resume the version check runs again; the controller does not
// start a second time.
TEST(SleepTest, ResumeChecksTheVersionAgainWithoutASecondStart)
{
    TempHome home;
    ChildProcess bus;
    // A private daemon on a socket in the temporary home. --print-address=1 writes its address to
    // standard output, and that address is the first line read.
    ASSERT_TRUE(bus.Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--address=unix:path=" + home.File("run/test_bus"), "--print-address=1"}));
    const auto address = bus.ReadLine(kLineLimit);
    ASSERT_TRUE(address) << "the bus did not start";

    ChildProcess servers;
    ASSERT_TRUE(servers.Start(
        {BinaryPath("daridadod2-servers"), "--http-port", "0", "--relay-port", "0", "--app-link", kLink}));
    const auto http = servers.WaitForLineStartingWith("HTTP on 127.0.0.1:", kLineLimit);
    ASSERT_TRUE(http);
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=http://127.0.0.1:" + http->substr(http->rfind(':') + 1) + "\n");

    int argc = 0;
    // A QCoreApplication must exist before QtDBus is used; argc 0 with a null argv is enough here.
    QCoreApplication app(argc, nullptr);
    // The name "logind" identifies this connection. The same name is used to disconnect it at the
    // end.
    QDBusConnection logind = QDBusConnection::connectToBus(QString::fromStdString(*address), QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    // Owning the login1 name lets the companion treat this connection as logind when the signals
    // arrive.
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    // Any inherited system bus address is dropped, so the companion's environment holds exactly
    // one DBUS_SYSTEM_BUS_ADDRESS, pointing at the private bus.
    std::vector<std::string> environment;
    for (const std::string& entry : home.Environment())
        if (!entry.starts_with("DBUS_SYSTEM_BUS_ADDRESS="))
            environment.push_back(entry);
    environment.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + *address);
    environment.push_back("DISPLAY=");
    environment.push_back("WAYLAND_DISPLAY=");
    ChildProcess companion;
    ASSERT_TRUE(companion.Start({BinaryPath("daridadod2")}, environment));
    ASSERT_TRUE(companion.WaitForLineStartingWith(kReady, kLineLimit));
    // Exactly one up-to-date line before sleep, so the later line can only come from the resume.
    ASSERT_EQ(CountStartingWith(companion.Transcript(), "Version check: up to date"), 1U)
        << ::testing::PrintToString(companion.Transcript());

    // true announces the suspend and false the resume. The new version check is expected only
    // after the pair.
    for (const bool suspending : {true, false}) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << suspending;
        ASSERT_TRUE(logind.send(signal));
    }
    const auto again = companion.WaitForLineStartingWith("Version check: ", kLineLimit);
    ASSERT_TRUE(again) << "no check after the resume";
    EXPECT_EQ(*again, "Version check: up to date");
    ASSERT_TRUE(companion.WriteLine("quit"));
    ASSERT_TRUE(companion.WaitExit(kLineLimit));
    // Still exactly one ready line after the resume and the quit: the resume checked again without
    // starting the controller.
    EXPECT_EQ(CountStartingWith(companion.Transcript(), kReady), 1U);
    // The test's bus connection is closed before the daemon that carries it is stopped.
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    servers.Signal(SIGTERM);
    servers.WaitExit(kLineLimit);
    bus.Signal(SIGTERM);
    bus.WaitExit(kLineLimit);
}

}  // namespace
}  // namespace DarIdadod::Test
