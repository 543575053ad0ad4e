/*
 * Drives CKivA2Controller in both directions. Phone commands, numbered actions and controls must
 * become exact XML action documents at a scripted player window. Player replies posted to the
 * controller's own window must become JSON lines, or file sends, on a recording handler. The
 * fixture prepares the event loop, a temporary home and the handler before the controller exists,
 * and most cases make a fresh player window, so each window's documents hold only that case's
 * output. Two helpers the bridge uses, IntegerOf and QuotableTabName, are checked on their own at
 * the end.
 */
#include "BridgeTestSupport.h"

#include "bridges/AudioActions.h"
#include "bridges/KivA2Controller.h"
#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using Params = std::optional<std::vector<std::string>>;

// Every expected document starts with this declaration.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n";

// The id attribute is always written, empty by default; only the setpos case passes one, the
// position itself.
std::string Document(const std::string& element, const std::string& id = "")
{
    return kDeclaration + "<kivaudio id=\"" + id + "\">\n" + element + "\n</kivaudio>\n";
}

// The simple form has a space before "/>", while the parameterised forms have none; the comparison
// is exact string equality, so the spacing matters.
std::string Simple(const std::string& action)
{
    return Document("<action command=\"" + action + "\" />");
}

class AudioBridgeTest : public testing::Test {
public:
    // Declared first, so it runs before TempHome and the controller are constructed: the event
    // loop exists and DISPLAY is unset by then, and the comma expression just yields true.
    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
    // Declared after the handler, so it is destroyed before the handler it reports to.
    CKivA2Controller audio{&handler};

    // The player's answer, as 8-bit text; what reached the phone is in `handler`.
    void Reply(const std::string& result)
    {
        // A fatal assertion inside this helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(Platform::SendCopyData(audio.Handle(), "", 0, "<kivaudio>" + result + "</kivaudio>"));
    }

    void State(const std::string& children)
    {
        // The state reply is a getstate result wrapping the given child elements.
        Reply("<result command=\"getstate\">" + children + "</result>");
    }
};

TEST_F(AudioBridgeTest, CommandsBecomeExactActionDocuments)
{
    // The expected documents XML-escape file paths and tab names (&amp;, &quot;, &lt;, &gt;), and
    // a command can be refused silently: "volume sideways", an empty tab list and an empty play
    // rate send nothing.
    const struct {
        const char* command;
        Params params;
        int tabIndex;
        std::optional<std::string> tabList;
        std::vector<std::string> documents;  // what the player receives, in order
    } cases[] = {
        {"play", {}, 0, {}, {Simple("play")}},
        {"mute", {}, 0, {}, {Simple("mute")}},
        {"prev", {}, 0, {}, {Simple("prev")}},
        {"volume_down", {}, 0, {}, {Simple("volumedown")}},
        {"volume", Params{{"up"}}, 0, {}, {Simple("volumeup")}},
        {"volume", Params{{"sideways"}}, 0, {}, {}},
        {"fast_forward", {}, 0, {}, {Simple("ff")}},
        {"rew", {}, 0, {}, {Simple("rew")}},
        {"repeat", {}, 0, {}, {Simple("setrepeat")}},
        {"set_shuffle", {}, 0, {}, {Simple("setshuffle")}},
        {"shuffle_repeat", {}, 0, {}, {Simple("getrepeatstate")}},
        {"albumart", {}, 0, {}, {Simple("albumart")}},
        {"lyric_sync", {}, 0, {}, {Simple("lyricsync")}},
        {"lyricsyncrefresh", {}, 0, {}, {Simple("lyricsync_new")}},
        {"eqpresetlist", {}, 0, {}, {Simple("eq_preset")}},
        {"settinginfo", {}, 0, {}, {Simple("setting_info")}},
        {"setpos", Params{{"90"}}, 0, {}, {Document("<action command=\"setpos\" pos=\"90\"/>", "90")}},
        {"playplayitem", Params{{"3"}}, 2, {},
         {Document("<action command=\"playasonginlist\" playlist=\"2\" songindex=\"3\"/>")}},
        {"addtoplaylist", Params{{"/m/a.mp3", "/m/Tom & Jerry.mp3"}}, 0, "0,2",
         {Document("<action command=\"add_playitem\" tab_indices=\"0,2\"><file_list><file_path>/m/a.mp3</file_path>\n"
                   "<file_path>/m/Tom &amp; Jerry.mp3</file_path>\n</file_list></action>")}},
        {"addtoplaylist", Params{{"/m/a.mp3"}}, 0, "", {}},
        // A file name that is not UTF-8 goes in the phone's mapping (0xE9 as U+F7E9).
        {"addtoplaylist", Params{{"/m/caf\xe9.mp3"}}, 0, "1",
         {Document("<action command=\"add_playitem\" tab_indices=\"1\"><file_list>"
                   "<file_path>/m/caf\uF7E9.mp3</file_path>\n</file_list></action>")}},
        {"removeplayitem", Params{{"4"}}, 1, {},
         {Document("<action command=\"remove_playitem\" tab_index=\"1\" list_index=\"4\" list_to_index=\"4\"/>")}},
        {"changeplayorder", Params{{"4", "0"}}, 1, {},
         {Document("<action command=\"move_playitem\" tab_index=\"1\" list_index=\"4\" list_to_index=\"0\"/>")}},
        {"removetab", {}, 3, {}, {Document("<action command=\"remove_tab\" tab_index=\"3\"/>")}},
        {"renametab", Params{{"Rock \"n\" <roll> & co"}}, 3, {},
         {Document("<action command=\"rename_tab\" tab_index=\"3\" name=\"Rock &quot;n&quot; &lt;roll&gt; &amp; co\"/>")}},
        {"seteqpreset", Params{{"2", "Jazz"}}, 0, {},
         {Document("<action command=\"set_eq_preset\" index=\"2\" name=\"Jazz\"/>")}},
        {"seteqpreset", Params{{"-1", "off"}}, 0, {},
         {Document("<action command=\"set_eq_preset\" index=\"-1\" name=\"off\"/>")}},
        {"playrate", Params{{"1.5"}}, 0, {}, {Document("<action command=\"set_play_rate\" value=\"1.5\"/>")}},
        {"setplayrate", Params{{""}}, 0, {}, {}},
        {"abrepeat", Params{{"seta", "0"}}, 0, {}, {Document("<action command=\"AB_repeat\" type=\"A\" pos=\"0\"/>")}},
        {"abrepeat", Params{{"setb", "12000"}}, 0, {},
         {Document("<action command=\"AB_repeat\" type=\"B\" pos=\"12000\"/>")}},
        {"abrepeat", Params{{"seta"}}, 0, {}, {}},
        {"abrepeat", Params{{"seta", ""}}, 0, {}, {}},
        {"abrepeat", Params{{"cancel"}}, 0, {}, {Simple("cancel_AB_repeat")}},
    };
    // A new player window per case keeps the documents of earlier cases out of the comparison.
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.command) + (test.params ? " " + test.params->front() : ""));
        ScriptedPlayerWindow player("KivAudio1.x");
        // DoCommand returns 0 even when it sends nothing, so the silent cases are told apart only
        // by the empty documents list.
        EXPECT_EQ(audio.DoCommand(test.command, test.params, test.tabIndex, test.tabList), 0);
        EXPECT_EQ(player.documents, test.documents);
    }
}

TEST_F(AudioBridgeTest, WrongParamsAreRefusedWithNothingSent)
{
    const struct {
        const char* command;
        Params params;
    } cases[] = {
        {"playplayitem", {}},
        {"play_a_song_in_list", Params{{"1", "2"}}},
        {"setpos", {}},
        {"volume", Params{{"up", "up"}}},
        {"removeplayitem", {}},
        {"changeplayorder", Params{{"1"}}},
        {"renametab", {}},
        {"seteqpreset", Params{{"2"}}},
        {"playrate", {}},
        {"abrepeat", {}},
        {"abrepeat", Params{{""}}},
        {"abrepeat", Params{{"setc", "5"}}},
        {"abrepeat", Params{{"seta", "1", "2"}}},
        {"opentab", {}},
        {"opentab", Params{{"\"\""}}},
        {"dance", {}},
    };
    // One window serves every case here, and the final check proves that no refused command sent
    // anything.
    ScriptedPlayerWindow player("KivAudio1.x");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        // Wrong parameter counts, an unknown A-B type, a quoted empty tab name and an unknown
        // command all give -1.
        EXPECT_EQ(audio.DoCommand(test.command, test.params), -1);
    }
    EXPECT_TRUE(player.documents.empty());
}

TEST_F(AudioBridgeTest, NumberedActionsAndControls)
{
    const struct {
        bool control;
        int number;
        std::string document;  // empty: refused
    } cases[] = {
        {false, 6, Simple("albumart")},  {false, 18, Simple("albumart")},     {false, 7, Simple("playlist")},
        {false, 8, Simple("lyricsync")}, {false, 19, Simple("lyricsync")},    {false, 10, Simple("getfocus")},
        {false, 11, Simple("getvolume")}, {false, 12, Simple("getrepeatstate")}, {false, 13, ""},
        {true, 9, Simple("mute")},       {true, 18, Simple("prev")},          {true, 19, Simple("next")},
        {true, 20, Simple("volumeup")},  {true, 21, Simple("volumedown")},    {true, 22, Simple("ff")},
        {true, 23, Simple("rew")},       {true, 24, Simple("setrepeat")},     {true, 25, Simple("setshuffle")},
        {true, 26, Simple("play")},      {true, 27, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE((test.control ? "control " : "action ") + std::to_string(test.number));
        ScriptedPlayerWindow player("KivAudio1.x");
        // Actions and controls are separate number spaces: 18 is albumart as an action but prev as
        // a control, and 19 is lyricsync versus next.
        const int result = test.control ? audio.SendControl(test.number) : audio.RequestAction(test.number);
        // The numbers 13 and 27 are refused: they give -1 and send nothing.
        EXPECT_EQ(result, test.document.empty() ? -1 : 0);
        EXPECT_EQ(player.documents, test.document.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{test.document});
    }
}

TEST_F(AudioBridgeTest, RepliesBecomePhoneMessages)
{
    // The expected preset list is ["Flat","Rock"]: the preset with an empty name and the non-eq
    // element are dropped.
    const std::string eqList = "<eq_list state=\"on\" sel_index=\"1\" sel_name=\"Rock\"><eq name=\"Flat\"/>"
                               "<eq name=\"\"/><eq name=\"Rock\"/><other name=\"x\"/></eq_list>";
    const struct {
        const char* label;
        std::string result;
        std::string message;  // empty: nothing reaches the phone
    } cases[] = {
        {"lyrics", "<result command=\"lyricsync\"><hkey>h1</hkey><filekey>f</filekey><title>T</title>"
                   "<artist></artist><subkey></subkey></result>",
         "{\"cmd\":\"lyricsync\",\"param\":{\"filekey\":\"f\",\"hkey\":\"h1\",\"subkey\":\"\",\"title\":\"T\"},"
         "\"targetapp\":\"kivaudio\"}\n"},
        {"preset list", "<result command=\"eq_preset\">" + eqList + "</result>",
         "{\"cmd\":\"eqpresetlist\",\"param\":{\"eq\":\"on\",\"name\":\"Rock\",\"presetlist\":[\"Flat\",\"Rock\"],"
         "\"selected\":\"1\"},\"targetapp\":\"kivaudio\"}\n"},
        {"preset list without presets", "<result command=\"eq_preset\"><eq_list state=\"on\"/></result>", ""},
        {"preset list missing", "<result command=\"eq_preset\"/>", ""},
        {"preset chosen", "<result command=\"set_eq_preset\"><eq state=\"off\" sel_index=\"-1\" sel_name=\"\"/></result>",
         "{\"cmd\":\"seteqpreset\",\"param\":{\"eq\":\"off\",\"selected\":\"-1\"},\"targetapp\":\"kivaudio\"}\n"},
        {"preset chosen without eq", "<result command=\"set_eq_preset\">ok</result>", ""},
        {"settings", "<result command=\"setting_info\"><playrate><value>1.0</value><min>0.5</min></playrate>"
                     "<volume></volume><shuffle>on</shuffle><repeat>all</repeat><eq>off</eq><seekvalue>10</seekvalue>"
                     "<other>x</other></result>",
         "{\"cmd\":\"settinginfo\",\"param\":{\"eq\":\"off\",\"playrate\":{\"min\":\"0.5\",\"value\":\"1.0\"},"
         "\"repeat\":\"all\",\"seekvalue\":\"10\",\"shuffle\":\"on\"},\"targetapp\":\"kivaudio\"}\n"},
        {"play rate", "<result command=\"set_play_rate\"><playrate>1.5</playrate></result>",
         "{\"cmd\":\"playrate\",\"param\":{\"playrate\":\"1.5\"},\"targetapp\":\"kivaudio\"}\n"},
        {"play rate without it", "<result command=\"set_play_rate\">ok</result>", ""},
        {"volume", "<result command=\"volumedown\"><volume>40</volume></result>",
         "{\"cmd\":\"volume\",\"param\":{\"volume\":\"40\"},\"targetapp\":\"kivaudio\"}\n"},
        {"repeat", "<result command=\"setrepeat\"><repeat>one</repeat></result>",
         "{\"cmd\":\"repeat\",\"param\":{\"repeat\":\"one\"},\"targetapp\":\"kivaudio\"}\n"},
        {"shuffle without it", "<result command=\"setshuffle\"/>", ""},
        {"fast forward", "<result command=\"ff\"><seekvalue>10</seekvalue><duration_m>300000</duration_m>"
                         "<time_m></time_m></result>",
         "{\"cmd\":\"ff\",\"param\":{\"duration_m\":\"300000\",\"seekvalue\":\"10\"},\"targetapp\":\"kivaudio\"}\n"},
        {"rewind without seek value", "<result command=\"rew\"><time_m>5</time_m></result>", ""},
        {"seek", "<result command=\"setpos\">ok</result>",
         "{\"cmd\":\"setpos\",\"param\":{\"pos\":\"-1\"},\"targetapp\":\"kivaudio\"}\n"},
        {"play", "<result command=\"play\"><state>pause</state></result>",
         "{\"cmd\":\"play\",\"param\":{\"state\":\"pause\"},\"targetapp\":\"kivaudio\"}\n"},
        {"stop refused", "<result command=\"stop\"><state>play</state></result>",
         "{\"cmd\":\"stop\",\"param\":{\"state\":\"err\"},\"targetapp\":\"kivaudio\"}\n"},
        {"mute is not sent", "<result command=\"mute\"><mute>on</mute></result>", ""},
        {"A-B repeat is not sent", "<result command=\"AB_repeat\">ok</result>", ""},
        {"repeat state is not sent", "<result command=\"getrepeatstate\"><repeat>one</repeat></result>", ""},
        {"song in list is not sent", "<result command=\"playasonginlist\">ok</result>", ""},
        {"playlist without a path", "<result command=\"list_changed\"></result>", ""},
    };
    // In the expected JSON the keys appear in alphabetical order. Empty values are handled per
    // field: the lyrics drop an empty artist but keep an empty subkey, and the settings drop the
    // empty volume and the unknown element.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        handler.messages.clear();
        Reply(test.result);
        if (test.message.empty()) {
            // The first message is streamed only when the expectation fails, that is, when
            // something did reach the phone.
            EXPECT_TRUE(handler.messages.empty()) << handler.messages.front();
        } else {
            ASSERT_EQ(handler.messages.size(), 1u);
            EXPECT_EQ(handler.messages[0], test.message);
        }
    }
    // None of these replies leads to a file send.
    EXPECT_TRUE(handler.files.empty());
}

TEST_F(AudioBridgeTest, PlaylistFilesAreKeptAfterSending)
{
    // The reply carries the path with & escaped as &amp;, and the handler must receive the decoded
    // path below.
    const std::string list = home.File("tmp/list & co.pls");
    WriteTextFile(list, "[playlist]");
    // Each of these five replies carries a playlist path, so each one sends the file once.
    for (const char* command : {"playlist", "add_playitem", "remove_playitem", "move_playitem", "list_changed"})
        Reply(std::string("<result command=\"") + command + "\">" + home.File("tmp/list &amp; co.pls") + "</result>");
    ASSERT_EQ(handler.files.size(), 5u);
    for (const SentFile& file : handler.files) {
        EXPECT_EQ(file.path, list);
        EXPECT_EQ(file.deleteAfterSend, 0) << "the player keeps its playlist file";
        // Whatever the reply's command, the message sent with the file is a playlist message.
        EXPECT_EQ(file.message.find("{\"cmd\":\"playlist\""), 0u);
    }
}

TEST_F(AudioBridgeTest, StateCarriesSyncPositionAndNetworkDelay)
{
    const struct {
        const char* label;
        std::string children;
        std::optional<std::string> syncpos;
    } cases[] = {
        {"seconds become milliseconds", "<time>95</time>", "95000"},
        {"the player's milliseconds win", "<time>95</time><time_m>95432</time_m>", "95432"},
        {"no position, no sync position", "<time></time><time_m>5</time_m>", std::nullopt},
    };
    // The delay is set directly on the controller and must come back as the text "42" in every
    // state message.
    audio.networkDelay = 42;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        handler.messages.clear();
        State(test.children);
        ASSERT_EQ(handler.messages.size(), 1u);
        Controller::RemoteMessage state;
        // The state message is parsed back into its parameters instead of being compared as a
        // whole string.
        ASSERT_TRUE(state.Parse(handler.messages[0]));
        EXPECT_EQ(state.GetParam("syncpos"), test.syncpos);
        EXPECT_EQ(state.GetParam("networkdelay"), "42");
    }
}

TEST_F(AudioBridgeTest, LyricUpdatesPassTheGateOncePerSong)
{
    const auto lyricReply = [](const std::string& flag) {
        return "<result command=\"lyricsync_new\"><url>http://l/1</url><serverflag>" + flag + "</serverflag></result>";
    };
    const auto updates = [this] { return handler.MessagesWithCommand("lyricsyncupdate").size(); };

    // Before anything was stored there is nothing to repeat.
    EXPECT_EQ(audio.DoCommand("lyricsyncupdate", std::nullopt), 0);
    EXPECT_EQ(updates(), 0u);

    // This state fixes song A, which opens the lyric gate for its answers.
    State("<title>A</title><playlist>0</playlist><songindex>1</songindex>");
    Reply(lyricReply("searching"));
    Reply(lyricReply("new"));
    EXPECT_EQ(updates(), 2u) << "answers until the final one reach the phone";
    EXPECT_FALSE(audio.lyricUpdateOpen);
    const std::string stored = audio.LastLyricUpdate();
    EXPECT_NE(stored.find("\"serverflag\":\"new\""), std::string::npos);

    // After the final answer, further answers for the same song, even after the same state arrives
    // again, reach the phone as nothing.
    Reply(lyricReply("old"));
    State("<title>A</title><playlist>0</playlist><songindex>1</songindex>");
    Reply(lyricReply("old"));
    EXPECT_EQ(updates(), 2u) << "the same song keeps the gate closed";

    // A phone request repeats the stored update word for word, without asking the player.
    EXPECT_EQ(audio.DoCommand("lyricsyncupdate", std::nullopt), 0);
    ASSERT_EQ(updates(), 3u);
    EXPECT_EQ(handler.messages.back(), stored);

    // A different title and song index count as a new song: the gate opens and the stored update
    // is cleared.
    State("<title>B</title><playlist>0</playlist><songindex>2</songindex>");
    EXPECT_TRUE(audio.lyricUpdateOpen);
    EXPECT_EQ(audio.LastLyricUpdate(), "") << "a new song forgets the old lyrics";
    Reply(lyricReply("old"));
    EXPECT_EQ(updates(), 4u);

    // Removing an item may change the song: the gate opens again.
    ScriptedPlayerWindow player("KivAudio1.x");
    // The player window above receives the remove document, and the remove itself reopens the
    // gate.
    audio.DoCommand("removeplayitem", Params{{"0"}}, 0);
    EXPECT_TRUE(audio.lyricUpdateOpen);
}

TEST_F(AudioBridgeTest, Version2StateReportsEqualiserMuteAndAbRepeatChanges)
{
    // The remoconinfo and abrepeat messages below are checked only with version 2 enabled.
    audio.v2Protocol = true;
    State("<eq>on</eq>");
    EXPECT_TRUE(handler.MessagesWithCommand("remoconinfo").empty()) << "mute is still unknown";
    State("<eq>on</eq><mute>off</mute>");
    State("<eq>on</eq><mute>off</mute>");
    // An empty mute element keeps the last known value, so this change reports eq off with mute
    // still off; the identical state before it reported nothing.
    State("<eq>off</eq><mute></mute>");
    EXPECT_EQ(handler.MessagesWithCommand("remoconinfo"),
              (std::vector<std::string>{
                  "{\"cmd\":\"remoconinfo\",\"param\":{\"eq\":\"on\",\"mute\":\"off\"},\"targetapp\":\"kivaudio\"}\n",
                  "{\"cmd\":\"remoconinfo\",\"param\":{\"eq\":\"off\",\"mute\":\"off\"},\"targetapp\":\"kivaudio\"}\n"}));

    // An empty B point is reported as "0". The next state, with B missing, repeats the same values
    // and sends nothing; only B set to 5000 sends again.
    State("<AB_repeat>on</AB_repeat><A>1000</A><B></B>");
    State("<AB_repeat>on</AB_repeat><A>1000</A>");
    State("<AB_repeat>on</AB_repeat><A>1000</A><B>5000</B>");
    EXPECT_EQ(handler.MessagesWithCommand("abrepeat"),
              (std::vector<std::string>{
                  "{\"cmd\":\"abrepeat\",\"param\":{\"a\":\"1000\",\"abrepeat\":\"on\",\"b\":\"0\"},\"targetapp\":\"kivaudio\"}\n",
                  "{\"cmd\":\"abrepeat\",\"param\":{\"a\":\"1000\",\"abrepeat\":\"on\",\"b\":\"5000\"},\"targetapp\":\"kivaudio\"}\n"}));
    // The extra messages go before the state they came with.
    EXPECT_NE(handler.messages.back().find("\"cmd\":\"state\""), std::string::npos);

    // After the reset, the equaliser state and the A point read -1, as before any state was seen.
    audio.ResetStateCache();
    EXPECT_EQ(audio.eqState, -1);
    EXPECT_EQ(audio.abPointA, -1);
}

// Leading spaces and a sign are read, reading stops at the first non-digit, text without digits
// gives 0, and overflow clamps to the int limits.
TEST(AudioActionsTest, IntegersAreReadLikeThePlayerReadsThem)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12}, {"12a", 12}, {" -3", -3}, {"x1", 0}, {"", 0}, {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto& test : cases)
        EXPECT_EQ(IntegerOf(test.text), test.value) << test.text;
}

// Double quotes are removed, a lone backslash stays as it is, and a trailing backslash is doubled,
// so the closing quote that wraps the name cannot be escaped.
TEST(AudioActionsTest, TabNamesCannotLeaveTheirQuotesOnTheCommandLine)
{
    const struct {
        const char* name;
        const char* quotable;
    } cases[] = {{"Road trip", "Road trip"},
                 {R"(x" /evil ")", "x /evil "},
                 {R"(a\" b)", R"(a\ b)"},
                 {R"(ends in \)", R"(ends in \\)"},
                 {R"(mid\dle)", R"(mid\dle)"},
                 {R"("")", ""}};
    for (const auto& test : cases)
        EXPECT_EQ(QuotableTabName(test.name), test.quotable) << test.name;
}

}  // namespace
}  // namespace DarIdadod::Test
