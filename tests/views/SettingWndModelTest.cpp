/*
 * Tests the settings window's model against a handler that holds a SettingsRecord, refuses a fixed
 * code that is switched on with a length other than 4, and logs every call. Each test first loads
 * the model from a record whose two folders are the temporary home with the last-folder option on.
 * The tests cover which validation failure is reported first, which edits reach the handler at
 * once and which are skipped, and that leaving applies the remaining changes in a single
 * ApplySettings call, or nothing when validation fails.
 */
#include "views/settings/SettingWndModel.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace DarIdadod::View {
namespace {

using Controller::SettingsRecord;

// Holds a record as the controller would, refusing what it refuses, and
// lists every call.
class RecordingHandler final : public ISettingWndHandler {
public:
    // Returns a copy, so the model's edits reach the record only through the calls below.
    SettingsRecord Settings() const override { return record; }
    void ApplySettings(const SettingsRecord& r) override
    {
        calls.push_back("apply");
        record = r;
    }
    void SetFixedAuthCode(bool use, const std::string& code) override
    {
        calls.push_back("code " + std::to_string(use) + " " + code);
        // A refused code is still logged but leaves the record as it was, so the model sees the
        // option still off.
        if (use && code.size() != 4)
            return;
        record.useFixedAuthCode = use;
        record.fixedAuthCode = code;
    }
    void SetFolderOption(std::string_view app, bool useLast, const std::string& path) override
    {
        // Only logs the call; the record's folders stay as they were.
        calls.push_back("folder " + std::string(app) + " " + std::to_string(useLast) + " " + path);
    }
    void SetDiscoveryPort(std::uint16_t port) override
    {
        calls.push_back("port " + std::to_string(port));
        record.udpPort = port;
    }
    // A port counts as in use only when a test has put it in taken.
    bool IsPortFree(std::uint16_t port) const override { return !taken.contains(port); }
    void SetAutoStartOption(bool enabled) override
    {
        calls.push_back("autostart " + std::to_string(enabled));
        record.autoStart = enabled;
    }
    void SetAuthOnlyNewDevice(bool enabled) override
    {
        calls.push_back("known " + std::to_string(enabled));
        record.authOnlyNewDevice = enabled;
    }

    SettingsRecord record;
    std::set<std::uint16_t> taken;
    std::vector<std::string> calls;
};

class SettingWndModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both folders exist and use the last folder, so a freshly loaded model passes validation.
        handler.record.playerFolder = {true, home.Path()};
        handler.record.audioFolder = {true, home.Path()};
        model.Load();
    }

    DarIdadod::Test::TempHome home;
    RecordingHandler handler;
    // The handler is declared before the model, which keeps a reference to it.
    CSettingWndModel model{handler};
};

TEST_F(SettingWndModelTest, ValidationReportsTheFirstFailureInOrder)
{
    struct Case {
        const char* label;
        bool fixed;
        std::string code;
        bool videoReserved;
        std::string videoPath;
        bool audioReserved;
        std::string audioPath;
        std::string port;
        // A text id of 0 with SettingField::None means validation passes.
        int text;
        SettingField field;
    };
    const std::string here = home.Path();
    const std::string missing = home.File("no such folder");
    // Checked in order: the code, the video folder, the audio folder, the port's range, then
    // whether the port is in use; so a 3-character code fails first even with missing folders and
    // port 1023.
    const std::vector<Case> cases = {
        {"all valid", true, "1234", true, here, true, here, "9999", 0, SettingField::None},
        {"3-character code before everything else", true, "123", true, missing, true, missing, "1023", 146,
         SettingField::FixedCode},
        {"short code without the option", false, "1", false, here, false, here, "9999", 0, SettingField::None},
        {"video folder missing", false, "", true, missing, true, missing, "1", 147, SettingField::VideoFolder},
        {"video folder empty", false, "", true, "", false, here, "9999", 147, SettingField::VideoFolder},
        {"audio folder missing", false, "", true, here, true, missing, "1", 147, SettingField::AudioFolder},
        {"port 1023", false, "", false, "", false, "", "1023", 148, SettingField::Port},
        {"port 49152", false, "", false, "", false, "", "49152", 148, SettingField::Port},
        {"port empty", false, "", false, "", false, "", "", 148, SettingField::Port},
        {"lowest port", false, "", false, "", false, "", "1024", 0, SettingField::None},
        {"highest port", false, "", false, "", false, "", "49151", 0, SettingField::None},
        {"port in use", false, "", false, "", false, "", "12000", 170, SettingField::Port},
    };
    // Port 12000 lies within 1024 to 49151, so it fails only as in use, with text 170 rather than
    // 148.
    handler.taken = {12000};
    for (const Case& c : cases) {
        // Reloading resets the model to the handler's record, so one case's edits do not carry
        // into the next.
        model.Load();
        model.SetUseFixedCode(c.fixed);
        model.SetCodeText(c.code);
        handler.calls.clear();
        model.SetFolderPath(SettingPlayer::Video, c.videoPath);
        model.SetFolderPath(SettingPlayer::Audio, c.audioPath);
        // The choice is whether to use the last folder, so a reserved folder passes false and its
        // path is then checked.
        model.SetFolderChoice(SettingPlayer::Video, !c.videoReserved);
        model.SetFolderChoice(SettingPlayer::Audio, !c.audioReserved);
        model.SetPortText(c.port);
        const SettingFailure failure = model.Validate();
        EXPECT_EQ(failure.textId, c.text) << c.label;
        EXPECT_EQ(failure.field, c.field) << c.label;
        if (c.text == 148) {
            // After a range failure, the port edit shows the stored port again, 9999 here.
            EXPECT_EQ(model.PortText(), "9999") << c.label << ": the edit shows the stored port again";
        }
    }
}

TEST_F(SettingWndModelTest, ImmediateChangesReachTheController)
{
    model.SetAutoStart(true);
    // Setting the value it already has sends nothing, so "autostart 1" appears once in the log.
    model.SetAutoStart(true);  // no change: not written again
    model.SetAuthOnlyNewDevice(false);
    model.SetCodeText("12");
    // Switching the option on sends the current code text, "12", which the handler refuses.
    model.SetUseFixedCode(true);  // refused by the controller: too short
    EXPECT_FALSE(handler.record.useFixedAuthCode);
    model.SetCodeText("1234");
    model.CommitCode();
    EXPECT_TRUE(handler.record.useFixedAuthCode);
    EXPECT_EQ(handler.record.fixedAuthCode, "1234");
    // Turning off the last-folder option for audio sends the folder at once, with its current
    // path.
    model.SetFolderChoice(SettingPlayer::Audio, false);
    model.SetPortText("1023");
    // 1023 is below the lowest allowed port, so CommitPort sends nothing.
    model.CommitPort();  // out of range: nothing
    handler.taken = {12000};
    model.SetPortText("12000");
    model.CommitPort();  // in use: nothing
    model.SetPortText("12001");
    model.CommitPort();
    // The log holds only the calls that were sent: nothing for the repeated autostart or for the
    // two refused ports.
    const std::vector<std::string> expected = {
        "autostart 1", "known 0", "code 1 12", "code 1 1234", "folder kivaudio 0 " + home.Path(), "port 12001"};
    EXPECT_EQ(handler.calls, expected);
    EXPECT_EQ(handler.record.udpPort, 12001);
}

TEST_F(SettingWndModelTest, LeavingAppliesOnlyWhatChanged)
{
    // Leave tests false when nothing failed; with no edits it applies nothing.
    EXPECT_FALSE(model.Leave());
    EXPECT_TRUE(handler.calls.empty()) << "nothing changed, nothing applied";

    const std::string folder = home.Path();
    model.SetFolderPath(SettingPlayer::Video, folder);
    model.SetFolderChoice(SettingPlayer::Video, false);
    model.SetPortText("20000");
    handler.calls.clear();
    EXPECT_FALSE(model.Leave());
    // The folder and the port edits go to the handler together in one apply.
    EXPECT_EQ(handler.calls, std::vector<std::string>{"apply"});
    EXPECT_FALSE(handler.record.playerFolder.useLastFolder);
    EXPECT_EQ(handler.record.playerFolder.reservedFolderPath, folder);
    EXPECT_EQ(handler.record.udpPort, 20000);

    model.SetCodeText("12");
    model.SetUseFixedCode(true);
    handler.calls.clear();
    // The short code is caught at Leave before anything is applied.
    EXPECT_EQ(model.Leave().textId, CSettingWndModel::kShortCodeText);
    EXPECT_EQ(handler.calls, std::vector<std::string>{}) << "a refused leave applies nothing";
}

}  // namespace
}  // namespace DarIdadod::View
