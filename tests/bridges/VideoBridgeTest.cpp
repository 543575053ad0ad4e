// The video bridge against a scripted player window: every phone command's
// exact action document, every reply's exact phone message, and the state
// the bridge keeps between them.

#include "BridgeTestSupport.h"

#include "bridges/KivP2Controller.h"
#include "bridges/MonitorPlacement.h"
#include "bridges/PlayerChannel.h"
#include "bridges/VideoReplies.h"
#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using Params = std::optional<std::vector<std::string>>;
using Platform::Rect;

// The tag passed with every reply this file sends to the bridge as copy data.
constexpr std::uint64_t kUtf16 = 0x50001F40;

// Wraps an element in the full document the bridge sends: an XML declaration naming UNICODE, a
// kivplayer root whose id is empty unless the command supplies one, and newlines around the
// element.
std::string Document(const std::string& element, const std::string& id = "")
{
    return "<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n<kivplayer id=\"" + id + "\">\n" + element
           + "\n</kivplayer>\n";
}

class VideoBridgeTest : public testing::Test {
protected:
    // A reply from the player, as UTF-16 like the player sends it.
    void Reply(const std::string& xml)
    {
        // The reply travels from the scripted player's window to the bridge as UTF-16LE with a
        // closing NUL. The tests read handler messages right after Reply without pumping, so the
        // reply is fully handled by the time this returns.
        ASSERT_TRUE(Platform::SendCopyData(video.Handle(), player.Handle(), kUtf16,
                                           Platform::Utf16LeBytes(Platform::Utf8ToUtf16(xml) + u'\0')));
    }

    // Wraps state elements as a getstate result, the shape of the poll's replies.
    static std::string State(const std::string& inner)
    {
        return "<kivplayer><result command=\"getstate\">" + inner + "</result></kivplayer>";
    }

    // Declaration order matters here. The event loop and environment come first, then the home and
    // handler, then the scripted 64-bit PlayerPlus window, and last the bridge, which sends to
    // that window and reports to `handler`.
    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
    ScriptedPlayerWindow player{"KivPlayerPlus64_2.x"};
    CKivP2Controller video{&handler};
};

TEST_F(VideoBridgeTest, PhoneCommandsBecomeExactActions)
{
    // Shorthands for one or two parameters. An empty brace in a case means no parameter list at
    // all.
    const auto one = [](std::string text) { return Params{std::vector<std::string>{std::move(text)}}; };
    const auto two = [](std::string a, std::string b) { return Params{std::vector<std::string>{a, b}}; };
    const struct {
        const char* command;
        Params params;
        int result;
        std::vector<std::string> elements;  // sent in order
        const char* id = "";                // of the documents
    } cases[] = {
        {"stop", {}, 0, {"<action command=\"stop\" />"}},
        {"mute", {}, 0, {"<action command=\"mute\" />"}},
        {"hide", {}, 0, {"<action command=\"hide\" />"}},
        {"fullscreen", {}, 0, {"<action command=\"fullscreen\" />"}},
        {"prev", {}, 0, {"<action command=\"prev\" />"}},
        {"next", {}, 0, {"<action command=\"next\" />"}},
        {"volume_up", {}, 0, {"<action command=\"volumeup\" />"}},
        {"volume_down", {}, 0, {"<action command=\"volumedown\" />"}},
        {"fast_forward", {}, 0, {"<action command=\"ff\" />"}},
        {"ff", {}, 0, {"<action command=\"ff\" />"}},
        {"rewind", {}, 0, {"<action command=\"rew\" />"}},
        {"rew", {}, 0, {"<action command=\"rew\" />"}},
        {"volume", one("up"), 0, {"<action command=\"volumeup\" />"}},
        {"volume", one("down"), 0, {"<action command=\"volumedown\" />"}},
        {"volume", one("left"), 0, {}},
        {"volume", {}, -1, {}},
        {"volume", two("up", "down"), -1, {}},
        {"capture", {}, 0, {"<action command=\"capture\" />"}, "cap1"},
        {"monitor", {}, 0, {"<action command=\"getwindowpos\" related=\"changemonitor\"/>"}},
        {"changemonitor", {}, 0, {"<action command=\"getwindowpos\" related=\"changemonitor\"/>"}},
        {"setpos", one("75"), 0, {"<action command=\"setpos\" pos=\"75\"/>"}, "75"},
        {"setpos", one("99999999999999999999"), 0, {"<action command=\"setpos\" pos=\"2147483647\"/>"},
         "2147483647"},
        {"setpos", one("soon"), 0, {"<action command=\"setpos\" pos=\"0\"/>"}, "0"},
        {"setpos", {}, -1, {}},
        {"playlist", {}, 0, {"<action command=\"playlist\" />"}},
        {"settinginfo", {}, 0, {"<action command=\"setting_info\" />"}},
        {"captioninfo", {}, 0, {"<action command=\"caption_info\" />"}},
        {"caption", one("show"), 0, {"<action command=\"caption\" caption=\"show\"/>"}},
        {"caption", one("a\"b<c>&"), 0, {"<action command=\"caption\" caption=\"a&quot;b&lt;c&gt;&amp;\"/>"}},
        {"caption", one("\xed\x95\x9c \xc3\xbc"), 0, {"<action command=\"caption\" caption=\"\xed\x95\x9c \xc3\xbc\"/>"}},
        {"caption", one("\xc3"), -1, {}},
        {"caption", {}, 0, {"<action command=\"caption\" />"}},
        {"addtoplaylist", two("/m/a.mp4", "/m/Tom & Jerry.mkv"), 0,
         {"<action command=\"add_playitem\"><filepath>/m/a.mp4</filepath>\n"
          "<filepath>/m/Tom &amp; Jerry.mkv</filepath>\n</action>"}},
        {"addtoplaylist", {}, -1, {}},
        // A file name that is not UTF-8 goes in the phone's mapping (0xFF as U+F7FF).
        {"addtoplaylist", two("/m/a.mp4", "/m/\xff.mkv"), 0,
         {"<action command=\"add_playitem\"><filepath>/m/a.mp4</filepath>\n"
          "<filepath>/m/\uF7FF.mkv</filepath>\n</action>"}},
        {"removeplayitem", one("/m/a.mp4"), 0,
         {"<action command=\"remove_playitem\"><filepath>/m/a.mp4</filepath>\n</action>"}},
        {"removeplayitem", {}, 0, {}},
        {"changeplayorder", two("/m/a.mp4", "3"), 0,
         {"<action command=\"move_playitem\"><filepath>/m/a.mp4</filepath>\n<order>3</order></action>"}},
        {"changeplayorder", one("/m/a.mp4"), -1, {}},
        {"playplayitem", one("/m/<b>.mp4"), 0,
         {"<action command=\"play_playitem\"><filepath>/m/&lt;b&gt;.mp4</filepath>\n</action>"}},
        {"playplayitem", one(""), 0, {}},
        {"playplayitem", one("/m/caf\xe9.mp4"), 0,
         {"<action command=\"play_playitem\"><filepath>/m/caf\uF7E9.mp4</filepath>\n</action>"}},
        {"removeplayitem", one("/m/caf\xe9.mp4"), 0,
         {"<action command=\"remove_playitem\"><filepath>/m/caf\uF7E9.mp4</filepath>\n</action>"}},
        {"changeplayorder", two("/m/caf\xe9.mp4", "1"), 0,
         {"<action command=\"move_playitem\"><filepath>/m/caf\uF7E9.mp4</filepath>\n<order>1</order></action>"}},
        {"playplayitem", two("/m/a.mp4", "/m/b.mp4"), -1, {}},
        {"captionsync", one("forward"), 0, {"<action command=\"caption_sync\" sync=\"forward\"/>"}},
        {"captionsize", one("up"), 0, {"<action command=\"caption_size\" size=\"up\"/>"}},
        {"playrate", one("faster"), 0, {"<action command=\"set_play_rate\" play_rate=\"faster\"/>"}},
        {"setplayrate", one("1.5"), 0, {"<action command=\"set_play_rate\" play_rate=\"1.500000\"/>"}},
        {"setplayrate", one("fast"), 0, {"<action command=\"set_play_rate\" play_rate=\"0.000000\"/>"}},
        {"setplayrate", one("inf"), -1, {}},
        {"setcaption", one("/m/a.srt"), 0,
         {"<action command=\"set_caption\"><filepath>/m/a.srt</filepath>\n</action>"}},
        {"setcaption", one(""), 0, {}},
        {"setcaption", one("/m/caf\xe9.srt"), 0,
         {"<action command=\"set_caption\"><filepath>/m/caf\uF7E9.srt</filepath>\n</action>"}},
        {"setcaptionlang", one("1042"), 0, {"<action command=\"set_caption_lang\" lcid=\"1042\"/>"}},
        {"setcaptionlang", one(""), 0, {}},
        {"abrepeat", two("seta", "0"), 0, {"<action command=\"AB_repeat\" type=\"A\" pos=\"1\"/>"}},
        {"abrepeat", two("setb", "42"), 0, {"<action command=\"AB_repeat\" type=\"B\" pos=\"42\"/>"}},
        {"abrepeat", two("seta", "-5"), 0, {}},
        {"abrepeat", one("seta"), 0, {}},
        {"abrepeat", one("cancel"), 0, {"<action command=\"cancel_AB_repeat\" />"}},
        {"abrepeat", one("setc"), -1, {}},
        {"abrepeat", one(""), -1, {}},
        {"dance", {}, -1, {}},
    };
    // Among the cases: aliases such as ff and fast_forward give the same action. volume needs
    // exactly one parameter: other words send nothing and return 0, and a missing or doubled
    // parameter returns -1. setpos clamps a huge number to 2147483647, reads text as 0, and
    // repeats the position as the document id. Attribute and filepath text is XML-escaped. Invalid
    // UTF-8 in a caption, like the lone 0xC3, returns -1, while non-UTF-8 paths use the phone's
    // private-use mapping.
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.command) + " with " + std::to_string(test.params ? test.params->size() : 0)
                     + " params");
        // Cleared for each case, so each case's check sees only its own documents.
        player.documents.clear();
        // More rules from the cases: setplayrate prints six decimals, reads text as 0 and refuses
        // inf with -1. abrepeat raises a position of 0 to 1, sends nothing for a negative or
        // missing position, and returns -1 for an unknown or empty type. Empty paths and languages
        // send nothing but still return 0, and an unknown command returns -1.
        EXPECT_EQ(video.DoCommand(test.command, test.params), test.result);
        std::vector<std::string> expected;
        for (const std::string& element : test.elements)
            expected.push_back(Document(element, test.id));
        // The scripted window has recorded every document by the time DoCommand returns, since
        // nothing is pumped before this check.
        EXPECT_EQ(player.documents, expected);
    }
}

TEST_F(VideoBridgeTest, NumberedActionsAndControls)
{
    // Numbered actions: 11 sends getvolume and 13 sends widi. An unknown number such as 99 returns
    // -1 and sends nothing.
    EXPECT_EQ(video.RequestAction(11), 0);
    EXPECT_EQ(video.RequestAction(13), 0);
    EXPECT_EQ(video.RequestAction(99), -1);
    // The rectangle is left, top, right, bottom, so 10, 20, 410, 320 becomes width 400 and height
    // 300, and the 1 becomes the fullscreen flag.
    EXPECT_TRUE(video.RequestWindowPlacement({{10, 20, 410, 320}, 1}));
    EXPECT_EQ(player.documents,
              (std::vector<std::string>{
                  Document("<action command=\"getvolume\" />"), Document("<action command=\"widi\" />"),
                  Document("<action command=\"setwindowpos\" x=\"10\" y=\"20\" width=\"400\" height=\"300\" "
                           "fullscreen=\"1\"/>")}));
    // An unknown control number also returns -1.
    EXPECT_EQ(video.SendControl(99), -1);
}

TEST_F(VideoBridgeTest, PlayTurnsIntoPauseWhileThePlayerPlays)
{
    // With no state known yet, play sends play.
    EXPECT_EQ(video.DoCommand("play", std::nullopt), 0);
    // A play state sets isPlaying to 1. Because the file is new, the bridge also asks for
    // setting_info.
    Reply(State("<state>play</state><filepath>/m/a.mp4</filepath>"));
    EXPECT_EQ(video.isPlaying, 1);
    // While the player plays, play is sent as pause.
    EXPECT_EQ(video.DoCommand("play", std::nullopt), 0);
    Reply(State("<state>pause</state><filepath>/m/a.mp4</filepath>"));
    // After a pause state, play sends play again.
    EXPECT_EQ(video.DoCommand("play", std::nullopt), 0);
    EXPECT_EQ(player.documents,
              (std::vector<std::string>{Document("<action command=\"play\" />"),
                                        Document("<action command=\"setting_info\" />"),
                                        Document("<action command=\"pause\" />"),
                                        Document("<action command=\"play\" />")}));
}

TEST_F(VideoBridgeTest, NewFileAsksForItsSettingsAndAStartAsksForThePlaylistOnce)
{
    // After PrepareForStartedPlayer, the first state also asks for the playlist, once.
    video.PrepareForStartedPlayer();
    Reply(State("<state>play</state><filepath>/m/a.mp4</filepath>"));
    // The same file again asks for nothing more.
    Reply(State("<state>play</state><filepath>/m/a.mp4</filepath>"));
    // A new file asks for its settings again, but not for the playlist.
    Reply(State("<state>play</state><filepath>/m/b.mp4</filepath>"));
    EXPECT_EQ(player.documents,
              (std::vector<std::string>{Document("<action command=\"setting_info\" />"),
                                        Document("<action command=\"playlist\" />"),
                                        Document("<action command=\"setting_info\" />")}));
    // Every state reply still reaches the phone, three in all.
    EXPECT_EQ(handler.MessagesWithCommand("state").size(), 3u);
}

TEST_F(VideoBridgeTest, WindowStateIsReportedOnceKnownAndOnChange)
{
    // The window-state cache reports only under version 2.
    video.v2Protocol = true;
    const std::string path = "<filepath>/m/a.mp4</filepath>";
    // remoconinfo waits until fullscreen, minimized and mute are all known, so the first two
    // replies send none.
    Reply(State(path + "<fullscreen>1</fullscreen>"));
    Reply(State(path + "<fullscreen>1</fullscreen><minimized>0</minimized>"));
    EXPECT_TRUE(handler.MessagesWithCommand("remoconinfo").empty()) << "mute was never seen";
    Reply(State(path + "<fullscreen>1</fullscreen><minimized>0</minimized><mute>0</mute>"));
    // An unchanged repeat sends nothing. A change in any value sends the whole set again.
    Reply(State(path + "<fullscreen>1</fullscreen><minimized>0</minimized><mute>0</mute>"));
    Reply(State(path + "<fullscreen>0</fullscreen><minimized>0</minimized><mute>1</mute>"));
    EXPECT_EQ(handler.MessagesWithCommand("remoconinfo"),
              (std::vector<std::string>{
                  "{\"cmd\":\"remoconinfo\",\"param\":{\"fullscreen\":\"on\",\"minimized\":\"off\",\"mute\":\"off\"},"
                  "\"targetapp\":\"kivplayer\"}\n",
                  "{\"cmd\":\"remoconinfo\",\"param\":{\"fullscreen\":\"off\",\"minimized\":\"off\",\"mute\":\"on\"},"
                  "\"targetapp\":\"kivplayer\"}\n"}));
    // The cache message goes out before the state it came with.
    EXPECT_EQ(handler.messages[handler.messages.size() - 2], handler.MessagesWithCommand("remoconinfo").back());

    // A B that is not a number reads as 0, and so does an empty B. The second reply therefore
    // changes nothing and sends nothing.
    Reply(State(path + "<AB_repeat>on</AB_repeat><A>5</A><B>x</B>"));
    Reply(State(path + "<AB_repeat>on</AB_repeat><A>5</A><B></B>"));
    Reply(State(path + "<AB_repeat>off</AB_repeat><A>0</A><B>0</B>"));
    EXPECT_EQ(handler.MessagesWithCommand("abrepeat"),
              (std::vector<std::string>{
                  "{\"cmd\":\"abrepeat\",\"param\":{\"a\":\"5\",\"abrepeat\":\"on\",\"b\":\"0\"},"
                  "\"targetapp\":\"kivplayer\"}\n",
                  "{\"cmd\":\"abrepeat\",\"param\":{\"a\":\"0\",\"abrepeat\":\"off\",\"b\":\"0\"},"
                  "\"targetapp\":\"kivplayer\"}\n"}));

    // A closed player is unknown again: its first states are reported anew.
    video.NotifyAppClosed();
    Reply(State(path + "<fullscreen>0</fullscreen><minimized>0</minimized><mute>1</mute>"));
    EXPECT_EQ(handler.MessagesWithCommand("remoconinfo").size(), 3u);
}

TEST_F(VideoBridgeTest, WithoutVersion2TheStateCacheStaysSilent)
{
    // v2Protocol is never turned on here, so neither remoconinfo nor abrepeat is sent, even though
    // all their values are present.
    Reply(State("<fullscreen>1</fullscreen><minimized>0</minimized><mute>0</mute><AB_repeat>on</AB_repeat>"));
    EXPECT_TRUE(handler.MessagesWithCommand("remoconinfo").empty());
    EXPECT_TRUE(handler.MessagesWithCommand("abrepeat").empty());
}

TEST_F(VideoBridgeTest, RepliesBecomeExactPhoneMessages)
{
    // Every phone message ends with targetapp kivplayer and a newline. `body` supplies everything
    // before it, including the trailing comma.
    const auto message = [](const std::string& body) { return body + "\"targetapp\":\"kivplayer\"}\n"; };
    const struct {
        const char* label;
        bool v2;
        std::string reply;    // the result element
        std::string expected; // empty: nothing reaches the phone
    } cases[] = {
        {"play ok", false, "<result command=\"play\">ok</result>", message("{\"cmd\":\"play\",\"param\":{\"state\":\"play\"},")},
        {"caption sync forward", false, "<result command=\"caption_sync\"><delay>15000000</delay></result>",
         message("{\"cmd\":\"captionsync\",\"param\":{\"sync\":\"-1.5\"},")},
        {"caption sync backward", false, "<result command=\"caption_sync\"><delay>-20000000</delay></result>",
         message("{\"cmd\":\"captionsync\",\"param\":{\"sync\":\"2.0\"},")},
        {"caption sync zero", false, "<result command=\"caption_sync\"><delay>0</delay></result>",
         message("{\"cmd\":\"captionsync\",\"param\":{\"sync\":\"0.0\"},")},
        {"caption sync without a number", false, "<result command=\"caption_sync\"><delay>soon</delay></result>",
         message("{\"cmd\":\"captionsync\",")},
        {"caption sync at the edge of the range", false,
         "<result command=\"caption_sync\"><delay>-99999999999999999999</delay></result>",
         message("{\"cmd\":\"captionsync\",\"param\":{\"sync\":\"922337203685.477539\"},")},
        {"ff capped at the end", false,
         "<result command=\"ff\" duration_m=\"60000\" time_m=\"59000\" seekvalue=\"10\" type=\"sec\"/>",
         message("{\"cmd\":\"ff\",\"param\":{\"duration_m\":\"60000\",\"pos_m\":\"60000\",\"seekvalue\":\"10\","
                 "\"type\":\"sec\"},")},
        {"rew floored at the start", false,
         "<result command=\"rew\" duration_m=\"60000\" time_m=\"3000\" seekvalue=\"10\" type=\"sec\"/>",
         message("{\"cmd\":\"rew\",\"param\":{\"duration_m\":\"60000\",\"pos_m\":\"0\",\"seekvalue\":\"10\","
                 "\"type\":\"sec\"},")},
        {"ff from a time beyond range", false,
         "<result command=\"ff\" duration_m=\"60000\" time_m=\"99999999999999999999\" seekvalue=\"10\" type=\"s\"/>",
         message("{\"cmd\":\"ff\",\"param\":{\"duration_m\":\"60000\",\"pos_m\":\"60000\",\"seekvalue\":\"10\","
                 "\"type\":\"s\"},")},
        {"ff without a duration", false, "<result command=\"ff\" time_m=\"3000\" seekvalue=\"10\" type=\"s\"/>",
         message("{\"cmd\":\"ff\",")},
        {"ff with a seek of nothing", false,
         "<result command=\"ff\" duration_m=\"60000\" time_m=\"3000\" seekvalue=\"x\" type=\"s\"/>",
         message("{\"cmd\":\"ff\",")},
        {"caption size", false, "<result command=\"caption_size\"><size>12</size><type>pt</type></result>",
         message("{\"cmd\":\"captionsize\",\"param\":{\"size\":\"12\",\"type\":\"pt\"},")},
        {"caption size without size", false, "<result command=\"caption_size\"><type>pt</type></result>", ""},
        {"play rate", false, "<result command=\"set_play_rate\"><play_rate>1.2</play_rate></result>",
         message("{\"cmd\":\"playrate\",\"param\":{\"playrate\":\"1.2\"},")},
        {"play rate missing", false, "<result command=\"set_play_rate\"/>", ""},
        {"volume of version 2", true, "<result command=\"volumeup\" volume=\"40\" mute=\"1\"/>",
         message("{\"cmd\":\"volume\",\"param\":{\"mute\":\"on\",\"volume\":\"40\"},")},
        {"volume of version 2 without a volume", true, "<result command=\"volumedown\"><volume>4</volume></result>", ""},
        {"volume of version 1", false, "<result command=\"volumedown\" volume=\"9\"><volume>30</volume></result>",
         message("{\"cmd\":\"volume\",\"param\":{\"volume\":\"30\"},")},
        {"hide is not sent", false, "<result command=\"hide\" fullscreen=\"1\"/>", ""},
        {"fullscreen is not sent", false, "<result command=\"fullscreen\" minimized=\"0\"/>", ""},
        {"mute is not sent", false, "<result command=\"mute\" mute=\"1\"/>", ""},
        {"AB repeat is not sent", false, "<result command=\"AB_repeat\">ok</result>", ""},
        {"caption language", false, "<result command=\"set_caption_lang\" lcid=\"1042\">ok</result>",
         message("{\"cmd\":\"setcaptionlang\",\"param\":{\"lcid\":\"1042\",\"resultmsg\":\"success\"},")},
        {"caption language refused", false, "<result command=\"set_caption_lang\">no</result>",
         message("{\"cmd\":\"setcaptionlang\",\"param\":{\"resultmsg\":\"err\"},")},
        {"setting information", false,
         "<result command=\"setting_info\"><play_rate><value>1.0</value><min></min></play_rate>"
         "<sub_sync><value>0</value><min>-10</min><max>10</max></sub_sync><sub_fontsize><value>3</value></sub_fontsize>"
         "<volume><value>50</value><mute>1</mute></volume><sub_info><active_1>1</active_1></sub_info>"
         "<seekvalue><type>sec</type><value>10</value></seekvalue><other><a>1</a></other><empty/></result>",
         message("{\"cmd\":\"settinginfo\",\"param\":{\"caption\":\"show\",\"captionsize\":{\"value\":\"3\"},"
                 "\"captionsync\":{\"value\":\"0\"},\"mute\":\"on\",\"playrate\":{\"value\":\"1.0\"},"
                 "\"seektype\":\"sec\",\"seekvalue\":\"10\",\"volume\":{\"value\":\"50\"}},")},
        {"empty setting information", false, "<result command=\"setting_info\"/>", message("{\"cmd\":\"settinginfo\",")},
        {"caption information with languages", false,
         "<result command=\"caption_info\" is_caption=\"1\"><sub_fontsize><value>3</value></sub_fontsize>"
         "<sub visible=\"1\" lcid=\"1042\" ownersub=\"0\"><lang lcid=\"1033\">English</lang>"
         "<lang lcid=\"\">None</lang><lang lcid=\"1042\">Korean</lang></sub></result>",
         message("{\"cmd\":\"captioninfo\",\"param\":{\"caption\":\"show\",\"captionsize\":{\"value\":\"3\"},"
                 "\"changeablelang\":\"y\",\"iscaption\":\"y\",\"langlist\":[{\"lcid\":\"0\",\"name\":\"All\"},"
                 "{\"lcid\":\"1033\",\"name\":\"English\"},{\"lcid\":\"1042\",\"name\":\"Korean\"}],"
                 "\"resultmsg\":\"success\",\"selectedlang\":{\"lcid\":\"1042\",\"name\":\"Korean\"}},")},
        {"caption information with a language twice: the last is selected", false,
         "<result command=\"caption_info\" is_caption=\"1\"><sub visible=\"0\" lcid=\"1042\" ownersub=\"1\">"
         "<lang lcid=\"1042\">Korean</lang><lang lcid=\"1033\">English</lang>"
         "<lang lcid=\"1042\">Korean (SDH)</lang></sub></result>",
         message("{\"cmd\":\"captioninfo\",\"param\":{\"caption\":\"hide\",\"changeablelang\":\"n\",\"iscaption\":\"y\","
                 "\"langlist\":[{\"lcid\":\"0\",\"name\":\"All\"},{\"lcid\":\"1042\",\"name\":\"Korean\"},"
                 "{\"lcid\":\"1033\",\"name\":\"English\"},{\"lcid\":\"1042\",\"name\":\"Korean (SDH)\"}],"
                 "\"resultmsg\":\"success\",\"selectedlang\":{\"lcid\":\"1042\",\"name\":\"Korean (SDH)\"}},")},
        {"caption information without subtitles", false, "<result command=\"caption_info\" is_caption=\"0\"/>",
         message("{\"cmd\":\"captioninfo\",\"param\":{\"caption\":\"hide\",\"iscaption\":\"n\","
                 "\"resultmsg\":\"success\"},")},
        {"caption information of an old player", false, "<result command=\"caption_info\"/>",
         message("{\"cmd\":\"captioninfo\",\"param\":{\"resultmsg\":\"success\"},")},
        {"set caption without a sub element", false, "<result command=\"set_caption\"/>",
         message("{\"cmd\":\"setcaption\",\"param\":{\"caption\":\"hide\",\"changeablelang\":\"y\",\"iscaption\":\"y\","
                 "\"langlist\":[{\"lcid\":\"0\",\"name\":\"All\"}],\"resultmsg\":\"success\"},")},
        {"set caption refused", false, "<result command=\"set_caption\">err</result>",
         message("{\"cmd\":\"setcaption\",\"param\":{\"resultmsg\":\"err\"},")},
    };
    // For caption_sync, the delay is divided by -10000000 to give seconds with the sign flipped,
    // so 15000000 becomes -1.5 and -20000000 becomes 2.0. A delay that is not a number drops the
    // param, and an out-of-range one is clamped to the 64-bit range before dividing. ff and rew
    // move time_m by seekvalue seconds and keep the result between 0 and duration_m: 59000 + 10000
    // is capped at 60000, and 3000 - 10000 is floored at 0. A missing duration or a non-numeric
    // seek drops the param.
    for (const auto& test : cases) {
        // For setting_info, each group keeps only its value, and mute 1 becomes on. An active
        // subtitle gives caption show, seekvalue splits into seektype and seekvalue, and unknown
        // elements are dropped. For caption_info, langlist opens with lcid 0 All, languages with
        // an empty lcid are skipped, selectedlang is the last language whose lcid matches the
        // sub's, and ownersub 0 gives changeablelang y.
        SCOPED_TRACE(test.label);
        // Cleared for each case, so one case's messages never count toward the next.
        handler.messages.clear();
        // v2 decides how volume replies are read. Version 2 takes the volume and mute attributes
        // and sends nothing when the volume attribute is missing. Version 1 takes the volume
        // element and ignores the attribute.
        video.v2Protocol = test.v2;
        Reply("<kivplayer>" + test.reply + "</kivplayer>");
        if (test.expected.empty()) {
            // front() is evaluated only when the expectation fails, that is, only when a message
            // exists.
            EXPECT_TRUE(handler.messages.empty()) << handler.messages.front();
        } else {
            // ASSERT ends the test on a wrong count, so messages[0] is never read from an empty
            // list.
            ASSERT_EQ(handler.messages.size(), 1u);
            EXPECT_EQ(handler.messages[0], test.expected);
        }
    }
}

TEST_F(VideoBridgeTest, AspectRatioCyclesThroughFiveModes)
{
    // Alternates the two spellings over six commands, and both feed the same cycle.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(video.DoCommand(i % 2 ? "aspectratio" : "aspect_ratio", std::nullopt), 0);
    // These arrive as posted window messages, not documents, so the test pumps until all six are
    // recorded.
    ASSERT_TRUE(PumpUntil([&] { return player.records.size() >= 6; }));
    std::vector<std::int64_t> commands;
    for (const Platform::WindowMessage& record : player.records) {
        EXPECT_EQ(record.message, Platform::WM_COMMAND);
        // `sent` false means each command was posted rather than sent.
        EXPECT_FALSE(record.sent);
        EXPECT_EQ(record.lParam, 0);
        commands.push_back(record.wParam);
    }
    // The first command is 32851, the values rise to 32854, then wrap to 32850, and the sixth is
    // 32851 again.
    EXPECT_EQ(commands, (std::vector<std::int64_t>{32851, 32852, 32853, 32854, 32850, 32851}));
}

TEST_F(VideoBridgeTest, MonitorMoveSendsThePlacementsOfTheNextMonitor)
{
    // `%` marks where each reply's fullscreen flag goes.
    const std::string position = "<kivplayer><result command=\"getwindowpos\" related=\"changemonitor\">"
                                 "<x>1520</x><y>100</y><width>400</width><height>300</height>"
                                 "<fullscreen>%</fullscreen></result></kivplayer>";
    const auto withFlag = [&](const char* flag) {
        std::string text = position;
        return text.replace(text.find('%'), 1, flag);
    };
    // The expected move for a window at x 1520 on the first of two equal monitors: the next
    // monitor starts at 1920, and 1520 + 1920 = 3440, while the size stays 400 by 300.
    const std::string moved = "<action command=\"setwindowpos\" x=\"3440\" y=\"100\" width=\"400\" height=\"300\" ";

    // SetMonitorSource replaces the monitor list the bridge uses, so placement does not depend on
    // the real screens.
    video.SetMonitorSource([] { return std::vector<Rect>{{0, 0, 1920, 1080}}; });
    Reply(withFlag("0"));
    // With one monitor there is no next one, so nothing is sent.
    EXPECT_TRUE(player.documents.empty()) << "one monitor has no next";

    video.SetMonitorSource([] { return std::vector<Rect>{{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}; });
    Reply(withFlag("0"));
    // The reply's fullscreen flag is carried into the setwindowpos action.
    Reply(withFlag("1"));
    // A getwindowpos reply related to anything other than changemonitor is ignored.
    Reply("<kivplayer><result command=\"getwindowpos\" related=\"other\"><x>1</x></result></kivplayer>");
    EXPECT_EQ(player.documents, (std::vector<std::string>{Document(moved + "fullscreen=\"0\"/>"),
                                                          Document(moved + "fullscreen=\"0\"/>"),
                                                          Document(moved + "fullscreen=\"1\"/>")}));
    // Monitor moves talk only to the player, and nothing reaches the phone.
    EXPECT_TRUE(handler.messages.empty());
}

TEST(MonitorPlacementTest, PlacesTheWindowOnTheNextMonitor)
{
    // Rectangles are left, top, right, bottom, so the second monitor is 1280 by 720, two thirds of
    // the first in each direction.
    const std::vector<Rect> two{{0, 0, 1920, 1080}, {1920, 0, 3200, 720}};
    const struct {
        const char* label;
        std::vector<Rect> monitors;
        int x, y, width, height, fullscreen;
        // `expected` lists the placements in the order the player should get them.
        std::vector<WindowPlacement> expected;
    } cases[] = {
        {"no monitors: the origin, out of full screen", {}, 50, 50, 400, 300, 1, {{{0, 0, 400, 300}, 0}}},
        {"outside every monitor", two, -500, 50, 400, 300, 0, {{{0, 0, 400, 300}, 0}}},
        {"scaled into the smaller monitor", two, 760, 390, 400, 300, 0, {{{2360, 210, 2760, 510}, 0}}},
        {"the last wraps to the first, scaled up", two, 2360, 210, 400, 300, 0, {{{760, 390, 1160, 690}, 0}}},
        {"too big for the target: the whole monitor", two, 0, 0, 1600, 900, 1,
         {{{1920, 0, 3200, 720}, 0}, {{1920, 0, 3200, 720}, 1}}},
        {"as wide as its monitor: to the target's edge", {{0, 0, 1920, 1080}, {1920, 0, 4480, 1440}}, 10, 0, 1920, 300,
         0, {{{1920, 0, 3840, 300}, 0}}},
    };
    // The window's center keeps its relative spot while its size stays the same. On the first
    // monitor, 760, 390 with size 400 by 300 has its center at 960, 540, the middle. The middle of
    // the second monitor is 2560, 360, so the window's corner lands at 2360, 210, and the reverse
    // trip maps back to 760, 390.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // A window too big for the target fills it, and when the window was full screen a second
        // placement with flag 1 follows. A window as wide as its monitor is set at the target's
        // left edge with its width kept. With no monitors, or a window outside all of them, it
        // goes to the origin with the flag 0.
        EXPECT_EQ(NextMonitorPlacements(test.monitors, test.x, test.y, test.width, test.height, test.fullscreen),
                  test.expected);
    }
}

}  // namespace
}  // namespace DarIdadod::Test
