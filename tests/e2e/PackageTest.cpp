// The Debian package as a person gets it, unpacked into a throwaway root and
// never installed on the machine: what its programs answer, the companion
// started the way its user unit starts it, and what its maintainer scripts
// do to a machine hive. DARIDADOD2_PACKAGE names the .deb (scripts/test.sh
// builds one after the Release build); without it these tests are skipped.

#include "CompanionFixture.h"

#include "bridges/PlayerInstall.h"
#include "bridges/VersionText.h"
#include "language/LanguagePack.h"
#include "platform/IniFile.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace DarIdadod::Test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDocs = "/usr/share/doc/daridadod2";
constexpr const char* kPlayers = "/usr/lib/daridadod2/players";

const char* PackageFile()
{
    const char* package = std::getenv("DARIDADOD2_PACKAGE");
    return package && *package ? package : nullptr;
}

// For the shell; the folders here come from mkdtemp and the build, without quotes.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class InstalledPackageTest : public CompanionFixture {
protected:
    static void SetUpTestSuite()
    {
        if (!PackageFile())
            return;
        std::string pattern = fs::temp_directory_path().string() + "/daridadod2-package-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return;
        folder_ = pattern;
        const std::string unpack = "dpkg-deb -x " + Quoted(PackageFile()) + " " + Quoted(folder_ + "/root")
                                   + " && dpkg-deb -e " + Quoted(PackageFile()) + " " + Quoted(folder_ + "/DEBIAN");
        unpacked_ = std::system(unpack.c_str()) == 0;
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
        folder_.clear();
    }

    void SetUp() override
    {
        if (!PackageFile())
            GTEST_SKIP() << "DARIDADOD2_PACKAGE names no package (scripts/test.sh builds one)";
        ASSERT_TRUE(unpacked_) << "dpkg-deb could not unpack " << PackageFile();
    }

    // A path of the installed system, inside the unpacked tree.
    static std::string Installed(const std::string& path) { return folder_ + "/root" + path; }
    static std::string MaintainerScript(const std::string& name) { return folder_ + "/DEBIAN/" + name; }

    static inline std::string folder_;
    static inline bool unpacked_ = false;
};

TEST_F(InstalledPackageTest, EveryProgramAnswersHelpAndHasItsManPageAndTheMenuEntryAndPacksPointIntoThePackage)
{
    const struct {
        const char* path;
        const char* name;
    } programs[] = {
        {"/usr/bin/daridadod2", "daridadod2"},
        {"/usr/bin/daridadod2-phone", "daridadod2-phone"},
        {"/usr/bin/daridadod2-player", "daridadod2-player"},
        {"/usr/bin/daridadod2-servers", "daridadod2-servers"},
        {"/usr/lib/daridadod2/ZaZedadevi", "ZaZedadevi"},
    };
    for (const auto& program : programs) {
        for (const char* option : {"--help", "-h"}) {
            const ProgramRun run = RunProgram(home, Quoted(Installed(program.path)) + " " + option);
            EXPECT_EQ(run.status, 0) << program.path << " " << option << "\n" << run.err;
            EXPECT_TRUE(Contains(run.out, "Usage: " + std::string(program.name) + " "))
                << program.path << " " << option << " printed\n" << run.out;
        }
        const ProgramRun page = RunProgram(home, "gzip -dc " + Quoted(Installed("/usr/share/man/man1/" + std::string(program.name) + ".1.gz")));
        EXPECT_EQ(page.status, 0) << "man " << program.name << ": " << page.err;
        EXPECT_TRUE(page.out.starts_with(".TH ")) << "man " << program.name;
    }

    // The menu starts a program the package installed, with its icon.
    const std::string entry = Installed("/usr/share/applications/daridadod2.desktop");
    const std::string exec = Platform::IniFile::ReadValue(entry, "Desktop Entry", "Exec").value_or("");
    const std::string icon = Platform::IniFile::ReadValue(entry, "Desktop Entry", "Icon").value_or("");
    EXPECT_TRUE(!exec.empty() && fs::is_regular_file(Installed("/usr/bin/" + exec.substr(0, exec.find(' ')))))
        << "Exec=" << exec;
    EXPECT_TRUE(!icon.empty() && fs::is_regular_file(Installed("/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg")))
        << "Icon=" << icon;

    // The usage guide and home page a pack links to are the installed documents.
    int packs = 0;
    for (const auto& file : fs::directory_iterator(Installed("/usr/lib/daridadod2/lang"))) {
        std::string error;
        const auto pack = Language::CLanguagePack::Open(file.path().string(), error);
        ASSERT_TRUE(pack) << file.path() << ": " << error;
        ++packs;
        for (const auto& [id, document] : {std::pair{197, "running.md"}, std::pair{198, "README.md"}}) {
            const std::string address = "file://" + std::string(kDocs) + "/" + document;
            EXPECT_EQ(pack->Text(id), address) << file.path().filename();
            EXPECT_TRUE(fs::is_regular_file(Installed(address.substr(std::string("file://").size())))) << address;
        }
    }
    EXPECT_GE(packs, 2) << "the English and the Korean pack";
}

// As `systemctl --user start daridadod2` does: the unit's command without a
// display and with nothing on standard input; a phone finds the PC and pairs.
TEST_F(InstalledPackageTest, TheUserUnitsCommandRunsHeadlessAndAPhonePairs)
{
    const auto command =
        Platform::IniFile::ReadValue(Installed("/usr/lib/systemd/user/daridadod2.service"), "Service", "ExecStart");
    ASSERT_TRUE(command && command->starts_with("/")) << "ExecStart=" << command.value_or("");
    companionProgram = Installed(*command);
    StartCompanion();
    companion.CloseInput();

    const std::string phone = Quoted(Installed("/usr/bin/daridadod2-phone"));
    const ProgramRun found = RunProgram(home, phone + " discover --address 127.0.0.1 --port " + std::to_string(discoveryPort)
                                                  + " --count 1 --wait 10000");
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_TRUE(Contains(found.out, "\npc 127.0.0.1 " + std::to_string(tcpPort) + " ")) << found.out;

    ChildProcess pairing;
    ASSERT_TRUE(pairing.Start({Installed("/usr/bin/daridadod2-phone"), "login", "--port", std::to_string(tcpPort), "--udid",
                               "package-phone", "--name", "Package Phone", "--wait", "500"}));
    EXPECT_TRUE(pairing.WaitForLine([](const std::string& line) { return Contains(line, "\"resultcode\":\"3\""); },
                                    kLineLimit))
        << "the PC asks a new phone for the code";
    ASSERT_TRUE(pairing.WriteLine(ReadShownCode()));
    EXPECT_TRUE(pairing.WaitForLine([](const std::string& line) { return Contains(line, "\"resultcode\":\"0\""); },
                                    kLineLimit));
    EXPECT_TRUE(companion.WaitForLineStartingWith("Phone connected: Package Phone (android)", kLineLimit));
    const auto exit = pairing.WaitExit(kLineLimit);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) == 0) << *exit;
}

// The maintainer scripts run with DPKG_ROOT on a root of the test's own, as
// `dpkg --root` runs them: players are registered while mpv is there, a
// player someone else registered stays, and what the scripts take back
// leaves the hive byte for byte as it was.
TEST_F(InstalledPackageTest, MaintainerScriptsRegisterThePlayersWhileMpvIsInstalledAndTakeBackOnlyTheirOwn)
{
    const std::string dpkgRoot = home.File("dpkg-root");
    const std::string hive = dpkgRoot + "/etc/xdg/QUARVEX/registry.ini";
    const std::string mpv = dpkgRoot + "/usr/bin/mpv";
    // The companion reads this root's hive as its machine hive.
    ::setenv("XDG_CONFIG_DIRS", (dpkgRoot + "/etc/xdg").c_str(), 1);
    const auto script = [&](const std::string& name, const std::string& arguments) {
        const ProgramRun run = RunProgram(home, "env DPKG_ROOT=" + Quoted(dpkgRoot) + " " + Quoted(MaintainerScript(name)) + " " + arguments);
        EXPECT_EQ(run.status, 0) << name << " " << arguments << "\n" << run.out << run.err;
        return run;
    };
    const auto mpvInstalled = [&](bool installed) {
        if (installed) {
            WriteTextFile(mpv, "#!/bin/sh\n");
            fs::permissions(mpv, fs::perms::owner_all);
        } else {
            fs::remove(mpv);
        }
    };
    const std::string othersHive = "; machine settings\n"
                                   "[SOFTWARE\\QUARVEX\\DarIdadod2]\n"
                                   "ApiServer = https://api.example.org:8443\n"
                                   "\n"
                                   "[software\\quarvex\\kivaudio\\]\n"
                                   "programpath = /opt/player/kivaudio\n"
                                   "ProgramFolder=/opt/player\n";

    // Without mpv nothing is registered.
    WriteTextFile(hive, othersHive);
    script("postinst", "configure");
    EXPECT_EQ(ReadTextFile(hive), othersHive);

    // With mpv, both players, in a hive the scripts make; the registered
    // programs are in the package, start the player and report a version
    // that gets the richer messages.
    fs::remove(hive);
    mpvInstalled(true);
    script("postinst", "configure");
    std::string video;
    std::string audio;
    ASSERT_TRUE(AppController::GetPlayerProgramPath(AppController::KIVPLAYERPLUS, video)) << ReadTextFile(hive);
    ASSERT_TRUE(AppController::GetPlayerProgramPath(AppController::KIVAUDIO, audio)) << ReadTextFile(hive);
    const struct {
        std::string program;
        AppController::PlayerFamily family;
    } registered[] = {{video, AppController::PlayerFamily::Video}, {audio, AppController::PlayerFamily::Audio}};
    for (const auto& player : registered) {
        EXPECT_TRUE(player.program.starts_with(std::string(kPlayers) + "/")) << player.program;
        std::string version;
        ASSERT_TRUE(AppController::NormalizeVersion(AppController::GetFileVersionText(Installed(player.program)), version))
            << player.program;
        EXPECT_GE(AppController::CompareVersions(version, AppController::GetVersion2Threshold(player.family)), 0)
            << player.program << " reports " << version;
        const ProgramRun help = RunProgram(home, Quoted(Installed(player.program)) + " --help");
        EXPECT_EQ(help.status, 0) << player.program << ": " << help.err;
        EXPECT_TRUE(Contains(help.out, "Usage: daridadod2-player")) << help.out;
    }
    std::string program;
    std::string folder;
    ASSERT_TRUE(AppController::ReadPlayerInstallInfo(AppController::KIVAUDIO, program, folder));
    EXPECT_EQ(folder, kPlayers);

    // An upgrade configures again: nothing changes. Removing the package
    // leaves no hive behind when it made the hive.
    const std::string registeredHive = ReadTextFile(hive);
    script("postinst", "configure 2.2.0.0");
    EXPECT_EQ(ReadTextFile(hive), registeredHive);
    script("postrm", "remove");
    EXPECT_FALSE(fs::exists(dpkgRoot + "/etc/xdg/QUARVEX")) << ReadTextFile(hive);

    // Beside other values and another audio player: only the video player
    // is registered, and removing mpv later (the trigger) takes it back.
    WriteTextFile(hive, othersHive);
    const ProgramRun kept = script("postinst", "configure");
    EXPECT_TRUE(Contains(kept.out, "[SOFTWARE\\QUARVEX\\KIVAUDIO] names another player (/opt/player/kivaudio); it is kept"))
        << kept.out;
    ASSERT_TRUE(AppController::GetPlayerProgramPath(AppController::KIVPLAYERPLUS, video));
    EXPECT_EQ(video, std::string(kPlayers) + "/kivplayerplus");
    ASSERT_TRUE(AppController::GetPlayerProgramPath(AppController::KIVAUDIO, audio));
    EXPECT_EQ(audio, "/opt/player/kivaudio");
    mpvInstalled(false);
    script("postinst", "triggered /usr/bin/mpv");
    EXPECT_EQ(ReadTextFile(hive), othersHive);

    // The same through postrm when the package goes.
    mpvInstalled(true);
    script("postinst", "configure");
    EXPECT_NE(ReadTextFile(hive), othersHive);
    script("postrm", "remove");
    EXPECT_EQ(ReadTextFile(hive), othersHive);
    script("postrm", "purge");
    EXPECT_EQ(ReadTextFile(hive), othersHive);
}

}  // namespace
}  // namespace DarIdadod::Test
