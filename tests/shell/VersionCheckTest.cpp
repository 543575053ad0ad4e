// The version service's answer turned into a result, the addresses of each
// language group and edition, and the launcher's parameter text.

#include "shell/Launcher.h"
#include "shell/VersionCheck.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Test {
namespace {

using namespace Shell;

// Wraps the given elements in the declaration and root element of a service answer, e.g.
// Answer("<a/>") gives "<?xml version=\"1.0\"?><root><a/></root>".
std::string Answer(const std::string& children)
{
    return "<?xml version=\"1.0\"?><root>" + children + "</root>";
}

// From the table: a current version below min_ver gives 1, one from min_ver up to below max_ver
// gives 2, and one at or above max_ver gives 0. Any missing or empty element, a wrong root,
// truncated or empty text, a status other than 200 or an empty current version gives -1.
TEST(VersionDecisionTest, ResultsFollowMinAndMaxAndNeedEveryElement)
{
    // Every complete answer needs this element; the fifth case drops it and gets -1 despite valid
    // versions.
    const std::string link = "<app_link>https://example.invalid/u.ini</app_link>";
    struct Case {
        const char* current;
        int status;
        std::string body;
        int result;
        std::string link;
    } cases[] = {
        {"2.1.1.9", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.1.9</min_ver>" + link), 2,
         "https://example.invalid/u.ini"},
        {"2.1.1.9", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.2.0</min_ver>" + link), 1,
         "https://example.invalid/u.ini"},
        {"2.1.2.0", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.1.9</min_ver>" + link), 0, ""},
        {"2.2.0.0", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.1.9</min_ver>" + link), 0, ""},
        // Anything missing or empty is no answer.
        {"2.1.1.9", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.2.0</min_ver>"), -1, ""},
        {"2.1.1.9", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver></min_ver>" + link), -1, ""},
        {"2.1.1.9", 200, Answer("<min_ver>2.1.2.0</min_ver>" + link), -1, ""},
        {"2.1.1.9", 200, "<other><max_ver>2.1.2.0</max_ver></other>", -1, ""},
        {"2.1.1.9", 200, "<root><max_ver>2.1.2.0", -1, ""},
        {"2.1.1.9", 200, "", -1, ""},
        {"2.1.1.9", 404, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.2.0</min_ver>" + link), -1, ""},
        {"", 200, Answer("<max_ver>2.1.2.0</max_ver><min_ver>2.1.2.0</min_ver>" + link), -1, ""},
    };
    for (const Case& c : cases) {
        // The link is filled only for results 1 and 2 and stays empty for 0 and -1.
        const VersionAnswer answer = DecideVersion(c.current, c.status, c.body);
        EXPECT_EQ(answer.result, c.result) << c.current << " " << c.status << " " << c.body;
        EXPECT_EQ(answer.link, c.link) << c.body;
    }
}

TEST(VersionAddressesTest, LanguageGroupAndEditionChooseTheMarketTheUpdateFileAndTheWindowOffset)
{
    TempHome home;
    // The test relies on this file in the temporary home being what the address functions read
    // their servers from.
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=https://api.test:1\nDomesticAppServer=https://dom.test:2\n"
                  "CdnServer=https://cdn.test:3\nGlobalAppServer=https://glob.test:4\n");
    // Only the market value after "market=" differs between the cases.
    const std::string query = "https://api.test:1/auth/auth.kiv?apptype=3&ostype=2&market=";
    struct Case {
        const char* code;
        const char* package;
        std::string service;
        std::string update;
        WindowOffset offset;
    } cases[] = {
        {"ko", "", query + "vossa&devicemodel=window", "https://dom.test:2/dazeruvura/QxVersion.ini", {}},
        {"en", "", query + "global&devicemodel=window", "https://cdn.test:3/quarvex/dazeruvura/ini/QxVersion.ini", {}},
        {"ko", "NetCafe", query + "netcafe&devicemodel=window", "https://glob.test:4/dazeruvura/QxVersionnetcafe.ini",
         {0, -145}},
        {"en", "netcafe", query + "netcafe&devicemodel=window", "https://glob.test:4/dazeruvura/QxVersionnetcafe.ini",
         {0, -145}},
        {"en", "netcafe2", query + "global&devicemodel=window", "https://cdn.test:3/quarvex/dazeruvura/ini/QxVersion.ini",
         {}},
    };
    // Korean takes the domestic market and server, English the global market and CDN path. A
    // package named netcafe in any letter case takes its own market, file and window offset. A
    // longer name such as netcafe2 counts as no package.
    for (const Case& c : cases) {
        EXPECT_EQ(VersionServiceUrl(c.code, c.package), c.service) << c.code << " " << c.package;
        EXPECT_EQ(UpdateIniUrl(c.code, c.package), c.update) << c.code << " " << c.package;
        EXPECT_EQ(EditionWindowOffset(c.package), c.offset) << c.package;
    }
    // A local service needs no network; one elsewhere does.
    EXPECT_TRUE(VersionServiceNeedsNetwork());
    // Rewriting the file with only a loopback API server makes the service local.
    WriteTextFile(home.File("etc-xdg/QUARVEX/registry.ini"),
                  "[SOFTWARE\\QUARVEX\\DarIdadod2]\nApiServer=http://127.0.0.1:8080\n");
    EXPECT_FALSE(VersionServiceNeedsNetwork());
}

TEST(LauncherTextTest, CommandTextIsExactAndOnlyIniLinksAreHandedOn)
{
    // Compared byte for byte, so the leading space, the attribute order and the spacing between
    // attributes are all part of the contract.
    EXPECT_EQ(LauncherCommandText("Korean", "install", "https://x.test/QxVersion.ini", "/opt/d/ZaZedadevi.ini"),
              " <ZAZEDADEVI_PARAM Lang='Korean' Command='install' ProgramID='DARIDADOD2' SilentInstall='0' "
              "ForceCheck='1'VersionFileURL='https://x.test/QxVersion.ini' CheckMinorVersion='1' "
              "IniFileName='/opt/d/ZaZedadevi.ini' />");
    // A link ending in .ini in any letter case is handed on unchanged; the next line shows that
    // any other link is replaced.
    EXPECT_EQ(UpdateLink("https://x.test/a.INI", "en"), "https://x.test/a.INI");
    EXPECT_NE(UpdateLink("https://x.test/setup.deb", "en"), "https://x.test/setup.deb");
    // The launcher's ini file name depends on the language: Korean gets the plain name, others the
    // global one.
    EXPECT_TRUE(LauncherIniPath("ko").ends_with("/ZaZedadevi.ini"));
    EXPECT_TRUE(LauncherIniPath("en").ends_with("/ZaZedadevi_Global.ini"));
}

TEST(LauncherTextTest, ExitCodesMapToTheStatusesOfTheAboutView)
{
    // Exit 0 maps to 1, 40 and 41 to 2, 42 to 3 and 49 to 7. Every other code, including 1 and 43,
    // and a missing exit code map to 5.
    const std::pair<std::optional<int>, int> cases[] = {
        {0, 1}, {40, 2}, {41, 2}, {42, 3}, {49, 7}, {1, 5}, {43, 5}, {std::nullopt, 5},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(LauncherStatus(code), status) << (code ? *code : -1);
    // Unlike the install text, this one is wrapped in double quotes and ends with RetWindowHandle
    // carrying the given number.
    EXPECT_EQ(LauncherCheckText("English", "https://x.test/v.ini", "/opt/d/ZaZedadevi_Global.ini", 4097),
              " \"<ZAZEDADEVI_PARAM Lang='English' Command='checkversion' ProgramID='DARIDADOD2' SilentInstall='0' "
              "VersionFileURL='https://x.test/v.ini' ForceCheck='1' CheckMinorVersion='1' "
              "IniFileName='/opt/d/ZaZedadevi_Global.ini' RetWindowHandle='4097'/>\"");
}

// A stand-in launcher: exit 41 gives status 2, one that does not end within
// the limit (shortened here only) status 5, one that cannot be started status
// 5 as well (whoever waits hears that the check ended), a missing one no
// thread at all.
TEST(LauncherCheckTest, TheLaunchersExitOrItsHangBecomesTheStatus)
{
    TempHome home;
    const std::string quick = home.File("quick");
    const std::string hung = home.File("hung");
    const std::string notStartable = home.File("not-startable");
    WriteTextFile(quick, "#!/bin/sh\nexit 41\n");
    // Without the execute bit the script cannot be started, which is the third case.
    WriteTextFile(notStartable, "#!/bin/sh\nexit 0\n");  // not executable
    // It waits for a line on a pipe, which the test writes when done with it.
    const std::string release = home.File("release");
    // A named pipe: the script's redirect blocks on opening it for reading until some writer opens
    // it, so the script hangs without using CPU.
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    WriteTextFile(hung, "#!/bin/sh\nread line < " + release + "\n");
    ::chmod(quick.c_str(), 0700);
    ::chmod(hung.c_str(), 0700);

    // The hung case waits only 200 ms, so the test does not sit out the full limit.
    const struct {
        std::string path;
        int waitMs;
        int status;
    } cases[] = {{quick, 10000, 2}, {hung, 200, 5}, {notStartable, 10000, 5}};
    for (const auto& c : cases) {
        std::atomic<int> delivered{0};
        // The status arrives through the callback on the returned thread; joining before the load
        // guarantees the callback has already run.
        std::thread check = LauncherCheckVersion(7, c.path, "https://x.test/v.ini", "/x.ini", "English",
                                                 [&](int status) { delivered = status; }, c.waitMs);
        ASSERT_TRUE(check.joinable()) << c.path;
        check.join();
        EXPECT_EQ(delivered.load(), c.status) << c.path;
    }
    // A non-blocking open for writing succeeds only while a reader holds the pipe, so success
    // shows the script is still blocked.
    const int releaseEnd = ::open(release.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(releaseEnd, 0) << "the hung launcher should still be waiting";
    if (releaseEnd >= 0) {
        // The written line lets the script's read return, so it exits instead of staying behind
        // after the test.
        EXPECT_EQ(::write(releaseEnd, "\n", 1), 1);
        ::close(releaseEnd);
    }
    // With no launcher file no thread is returned, so the callback is never called.
    EXPECT_FALSE(LauncherCheckVersion(7, home.File("missing"), "u", "i", "English", [](int) {}).joinable());
}

}  // namespace
}  // namespace DarIdadod::Test
