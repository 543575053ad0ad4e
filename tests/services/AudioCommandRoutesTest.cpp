/*
 * Checks how PlayerCommandRouter turns audio messages (targetapp kivaudio) into calls on the audio
 * bridge. The fixture wires the router to two recording bridges, one for video and one for audio,
 * and to a callback that collects echoed texts. A table parses each message, routes it, and
 * compares the single recorded call with the expected arguments, or expects no call when the
 * message is dropped. A second test checks that an opened tab is echoed back only when the bridge
 * reports success.
 */
#include "bridges/AppController.h"
#include "services/PlayerCommandRouter.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Params = std::optional<std::vector<std::string>>;

// One recorded DoCommand call; the defaulted == compares all four fields.
struct Call {
    std::string command;
    Params params;
    int tabIndex = 0;
    std::optional<std::string> tabList;
    bool operator==(const Call&) const = default;
};

// Builds an expected call whose tab index defaults to 0 and which carries no tab list unless one
// is given.
Call Expect(std::string command, Params params, int tabIndex = 0, std::optional<std::string> tabList = {})
{
    return {std::move(command), std::move(params), tabIndex, std::move(tabList)};
}

// A bridge that records what the routing hands it.
class RecordingBridge final : public AppController::IAppController {
public:
    // Passes null to the base class; the members overridden here do not use it.
    RecordingBridge() : IAppController(nullptr) {}
    bool StartMonitor() override { return true; }
    void StopMonitor() override {}
    int Launch() override { return 0; }
    int IsRunning() override { return 0; }
    void Close() override {}
    void NotifyAppStarted() override {}
    void NotifyAppClosed() override {}
    int DoCommand(const std::string& command, const Params& params, int tabIndex,
                  const std::optional<std::string>& tabList) override
    {
        calls.push_back({command, params, tabIndex, tabList});
        // result lets a test make the bridge report failure.
        return result;
    }

    std::vector<Call> calls;
    int result = 0;
};

class AudioCommandRoutesTest : public testing::Test {
public:
    RecordingBridge video;
    RecordingBridge audio;
    std::vector<std::string> echoes;
    // video, audio and echoes are declared before the router, so they exist when it is built with
    // references to them.
    Services::PlayerCommandRouter router{video, audio, [this](const std::string& text) { echoes.push_back(text); }};

    // ASSERT in this helper returns only from the helper, so a message that fails to parse is
    // reported but the calling test continues.
    void Route(const std::string& json)
    {
        Controller::RemoteMessage message;
        ASSERT_TRUE(message.Parse(json)) << json;
        router.Route(message);
    }
};

// For example, Audio("play", "") gives {"cmd":"play","param":{},"targetapp":"kivaudio"}.
std::string Audio(const std::string& cmd, const std::string& param)
{
    return "{\"cmd\":\"" + cmd + "\",\"param\":{" + param + "},\"targetapp\":\"kivaudio\"}";
}

TEST_F(AudioCommandRoutesTest, MembersBecomeTheBridgeArguments)
{
    // The table sets several rules. tabindices are joined with commas and empty items dropped
    // ("0","2","" gives "0,2"). A tabindex such as "12a" yields 12 from its leading digits, while
    // "x1" drops the message, as does a negative playindex. changeplayorder passes playindex
    // before order. seteqpreset needs a name unless the index is -1, which becomes "off". abrepeat
    // needs an action and appends pos.
    const struct {
        std::string message;
        std::optional<Call> call;  // nothing: dropped
    } cases[] = {
        {Audio("play", ""), Expect("play", {})},
        {Audio("playwithplaylist", "\"ppathlist\":[\"/m/a.mp3\"]"), Expect("playwithplaylist", Params{{"/m/a.mp3"}})},
        {Audio("playwithplaylist", ""), Expect("playwithplaylist", {})},
        {Audio("addtoplaylist", "\"ppathlist\":[\"/m/a.mp3\"],\"tabindices\":[\"0\",\"2\",\"\"]"),
         Expect("addtoplaylist", Params{{"/m/a.mp3"}}, 0, "0,2")},
        {Audio("addtoplaylist", "\"ppathlist\":[\"/m/a.mp3\"]"), std::nullopt},
        // A name that is not UTF-8 comes from a listing in the phone's mapping
        // (here byte 0xE9 as U+F7E9); the bridge gets the file's own name.
        {Audio("playwithplaylist", "\"ppathlist\":[\"/m/caf\\uF7E9.mp3\",\"/m/\xED\x95\x9C.mp3\"]"),
         Expect("playwithplaylist", Params{{"/m/caf\xE9.mp3", "/m/\xED\x95\x9C.mp3"}})},
        {Audio("addtoplaylist", "\"ppathlist\":[\"/m/\\uF7FF\\uF7FE.mp3\"],\"tabindices\":[\"1\"]"),
         Expect("addtoplaylist", Params{{"/m/\xFF\xFE.mp3"}}, 0, "1")},
        {Audio("removeplayitem", "\"playindex\":\"3\",\"tabindex\":\"12a\""), Expect("removeplayitem", Params{{"3"}}, 12)},
        {Audio("removeplayitem", "\"playindex\":\"3\",\"tabindex\":\"x1\""), std::nullopt},
        {Audio("removeplayitem", "\"playindex\":\"-3\",\"tabindex\":\"1\""), std::nullopt},
        {Audio("changeplayorder", "\"order\":\"0\",\"playindex\":\"3\",\"tabindex\":\"1\""),
         Expect("changeplayorder", Params{{"3", "0"}}, 1)},
        {Audio("changeplayorder", "\"playindex\":\"3\",\"tabindex\":\"1\""), std::nullopt},
        {Audio("playplayitem", "\"playindex\":\"5\",\"tabindex\":\"0\""), Expect("playplayitem", Params{{"5"}}, 0)},
        {Audio("removetab", "\"tabindex\":\"2\""), Expect("removetab", {}, 2)},
        {Audio("removetab", "\"tabindex\":\"\""), std::nullopt},
        {Audio("renametab", "\"name\":\"Road\",\"tabindex\":\"2\""), Expect("renametab", Params{{"Road"}}, 2)},
        {Audio("renametab", "\"tabindex\":\"2\""), std::nullopt},
        {Audio("seteqpreset", "\"presetindex\":\"-1\""), Expect("seteqpreset", Params{{"-1", "off"}})},
        {Audio("seteqpreset", "\"presetindex\":\"2\""), std::nullopt},
        {Audio("seteqpreset", "\"name\":\"Jazz\",\"presetindex\":\"2\""), Expect("seteqpreset", Params{{"2", "Jazz"}})},
        {Audio("playrate", "\"action\":\"up\""), Expect("playrate", Params{{"up"}})},
        {Audio("volume", ""), std::nullopt},
        {Audio("setplayrate", "\"playrate\":\"1.5\""), Expect("setplayrate", Params{{"1.5"}})},
        {Audio("setpos", "\"pos\":\"90\""), Expect("setpos", Params{{"90"}})},
        {Audio("abrepeat", "\"action\":\"seta\""), Expect("abrepeat", Params{{"seta"}})},
        {Audio("abrepeat", "\"action\":\"seta\",\"pos\":\"7\""), Expect("abrepeat", Params{{"seta", "7"}})},
        {Audio("abrepeat", "\"pos\":\"7\""), std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        // Calls from the previous row are cleared so each row sees only its own.
        audio.calls.clear();
        Route(test.message);
        if (test.call) {
            ASSERT_EQ(audio.calls.size(), 1u);
            EXPECT_EQ(audio.calls[0], *test.call);
        } else {
            EXPECT_TRUE(audio.calls.empty());
        }
    }
    // No audio message reaches the video bridge, and none of these commands is echoed.
    EXPECT_TRUE(video.calls.empty());
    EXPECT_TRUE(echoes.empty());
}

TEST_F(AudioCommandRoutesTest, OpenTabIsEchoedOnlyWhenCarriedOut)
{
    const std::string open = Audio("opentab", "\"name\":\"Road trip\"");
    Route(open);
    ASSERT_EQ(audio.calls.size(), 1u);
    EXPECT_EQ(audio.calls[0], (Expect("opentab", Params{{"Road trip"}})));
    ASSERT_EQ(echoes.size(), 1u);
    // The echo is the routed message text with a newline appended.
    EXPECT_EQ(echoes[0], open + "\n");

    // A result of -1 makes the bridge report that the tab was not opened.
    audio.result = -1;
    Route(open);
    EXPECT_EQ(echoes.size(), 1u) << "a tab that was not opened must not be confirmed";
}

}  // namespace
}  // namespace DarIdadod::Test
