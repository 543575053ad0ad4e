/*
 * Checks the KivP2 and KivA2 bridges against scripted player windows: the exact UTF-16 action
 * documents they send, which commands they accept, how replies sent to a bridge's window as
 * copy-data become phone messages or are dropped, XML escaping, and hand-off of files the players
 * name. One fixture holds both bridges and a recording handler per test, and results are checked
 * as soon as the send returns.
 */
#include "BridgeTestSupport.h"

#include "bridges/KivA2Controller.h"
#include "bridges/KivP2Controller.h"
#include "bridges/PlayerChannel.h"
#include "bridges/PlayerFileHandOff.h"
#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace DarIdadod::Test {
namespace {

using namespace AppController;
using Platform::Utf16LeBytes;

// The dwData tag the bridges put on documents they send; its top four bits are 5, which the reply
// test reads as UTF-16.
constexpr std::uint64_t kUtf16 = 0x50001F40;

class PlayerChannelTest : public testing::Test {
public:
    // DISPLAY is cleared before home, handler and both bridges are constructed, since members
    // initialize in declaration order.
    const bool loopReady = (EnsureEventLoop(), ::unsetenv("DISPLAY"), true);
    TempHome home;
    RecordingEventHandler handler;
    CKivP2Controller video{&handler};
    CKivA2Controller audio{&handler};
};

// Concatenates piece times times; zero or fewer gives an empty string.
std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Encodes text as UTF-16 little-endian with a terminating NUL unit, the form the bridges send and
// read: "ab" becomes six bytes, a 0 b 0 0 0.
std::string Utf16Record(const std::string& text)
{
    return Utf16LeBytes(Platform::Utf8ToUtf16(text) + u'\0');
}

TEST_F(PlayerChannelTest, ActionDocumentsAreByteExact)
{
    // Every document begins with this declaration, so each expected document below is built on it.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n";
    const struct {
        const char* label;
        bool toVideo;
        std::function<void(PlayerChannelTest&)> act;
        std::string document;
    } cases[] = {
        {"video seek to 90 carries 90 as id and pos", true, [](auto& t) { t.video.RequestAction(5, 90); },
         declaration + "<kivplayer id=\"90\">\n<action command=\"setpos\" pos=\"90\"/>\n</kivplayer>\n"},
        {"video capture has the id cap1", true, [](auto& t) { t.video.RequestAction(4); },
         declaration + "<kivplayer id=\"cap1\">\n<action command=\"capture\" />\n</kivplayer>\n"},
        {"video stop is a simple action", true, [](auto& t) { t.video.DoCommand("stop", std::nullopt); },
         declaration + "<kivplayer id=\"\">\n<action command=\"stop\" />\n</kivplayer>\n"},
        {"audio state request says a phone is connected", false,
         [](auto& t) {
             // mobileConnected decides the mobile attribute: 1 gives on, 0 gives off.
             t.audio.mobileConnected = 1;
             t.audio.RequestAction(3);
         },
         declaration + "<kivaudio id=\"\">\n<action command=\"getstate\" mobile=\"on\"/>\n</kivaudio>\n"},
        {"audio state request without a phone", false,
         [](auto& t) {
             t.audio.mobileConnected = 0;
             t.audio.RequestAction(3);
         },
         declaration + "<kivaudio id=\"\">\n<action command=\"getstate\" mobile=\"off\"/>\n</kivaudio>\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // A fresh window per case, destroyed at the end of the iteration, so records holds only
        // this case's message.
        ScriptedPlayerWindow player(test.toVideo ? "KivPlayerPlus64_2.x" : "KivAudio1.x");
        test.act(*this);
        ASSERT_EQ(player.records.size(), 1u);
        const Platform::WindowMessage& record = player.records[0];
        EXPECT_EQ(record.message, Platform::WM_COPYDATA);
        EXPECT_TRUE(record.sent);
        EXPECT_EQ(record.dwData, kUtf16);
        EXPECT_EQ(record.from, test.toVideo ? video.Handle() : audio.Handle()) << "replies would go astray";
        // Compared byte for byte, declaration, newlines and terminating NUL included.
        EXPECT_EQ(record.data, Utf16Record(test.document));
    }
}

// What the session diagnostics call an unknown command: exactly those the
// bridge's DoCommand turns down whatever the members and the player.
TEST_F(PlayerChannelTest, BridgesKnowTheCommandsTheyActOn)
{
    for (const char* command : {"run", "play", "stop", "setpos", "capture", "volume", "ff", "fullscreen", "mute",
                                "captionsync", "aspectratio", "playlist", "settinginfo", "playwithplaylist"})
        EXPECT_TRUE(video.KnowsCommand(command)) << command;
    for (const char* command : {"run", "play", "stop", "setpos", "shuffle", "seteqpreset", "opentab", "removetab",
                                "playplayitem", "eqpresetlist", "lyricsync", "playwithplaylist"})
        EXPECT_TRUE(audio.KnowsCommand(command)) << command;
    // Matching is exact and case-sensitive: Play is refused though play is known, and getstate is
    // refused although the audio bridge itself sends it as an action.
    for (const char* command : {"", "nosuch", "getstate", "Play"}) {
        EXPECT_FALSE(video.KnowsCommand(command)) << command;
        EXPECT_FALSE(audio.KnowsCommand(command)) << command;
        EXPECT_EQ(video.DoCommand(command, std::nullopt), -1) << command;
        EXPECT_EQ(audio.DoCommand(command, std::nullopt), -1) << command;
    }
    // Video-only and audio-only commands.
    EXPECT_FALSE(audio.KnowsCommand("capture"));
    EXPECT_FALSE(video.KnowsCommand("opentab"));
}

TEST_F(PlayerChannelTest, NothingIsSentWhileThePlayerIsClosed)
{
    // With no player window open, the action is not sent and both bridges refuse their controls
    // with -1.
    EXPECT_FALSE(SendPlayerAction("", video.Handle(), u"kivplayer", SimpleActionElement(u"play")));
    EXPECT_EQ(video.SendControl(0), -1);
    EXPECT_EQ(audio.SendControl(26), -1);
}

TEST_F(PlayerChannelTest, RepliesBecomePhoneMessagesOrNothing)
{
    // Holds an escaped ampersand; the phone message carries it unescaped as a & b.
    const std::string videoState =
        "<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n<kivplayer id=\"\"><result command=\"getstate\">"
        "<title>a &amp; b</title><state>play</state><duration>300</duration><time>12</time>"
        "<filepath>/m/a.mp4</filepath></result></kivplayer>";
    // Parameters come out in key order, with the reply's names mapped, such as state to playstate,
    // time to pos and filepath to ppath, and a trailing newline.
    const std::string videoStateMessage = "{\"cmd\":\"state\",\"param\":{\"duration\":\"300\",\"playstate\":\"play\","
                                          "\"pos\":\"12\",\"ppath\":\"/m/a.mp4\",\"title\":\"a & b\"},"
                                          "\"targetapp\":\"kivplayer\"}\n";
    // Cases cover one reply in three encodings, mappings such as audio's time 95 becoming syncpos
    // 95000 and a refused pause reported as play with state err, and replies that yield nothing:
    // no result or command, the other player's root, bad XML, an unknown command, empty text and
    // deep or unclosed nesting. Markup inside CDATA or comments is text, so it neither adds depth
    // nor hides it.
    const struct {
        const char* label;
        bool toVideo;
        std::uint64_t dwData;
        std::string reply;
        std::string expected;  // empty: nothing reaches the phone
    } cases[] = {
        {"UTF-16 state", true, kUtf16, videoState, videoStateMessage},
        {"the same state as 8-bit text", true, 0, videoState, videoStateMessage},
        {"8-bit with another dwData", true, 0x1234, videoState, videoStateMessage},
        {"other nodes before the root", true, kUtf16,
         "<!-- hi --><other/><kivplayer><result command=\"stop\">ok</result></kivplayer>",
         "{\"cmd\":\"stop\",\"param\":{\"state\":\"stop\"},\"targetapp\":\"kivplayer\"}\n"},
        {"seek echoes the id as the position", true, kUtf16,
         "<kivplayer id=\"90\"><result command=\"setpos\">ok<pos>90</pos></result></kivplayer>",
         "{\"cmd\":\"setpos\",\"param\":{\"pos\":\"90\"},\"targetapp\":\"kivplayer\"}\n"},
        {"pause refused", true, kUtf16, "<kivplayer><result command=\"pause\">no</result></kivplayer>",
         "{\"cmd\":\"play\",\"param\":{\"state\":\"err\"},\"targetapp\":\"kivplayer\"}\n"},
        {"audio state: seconds become milliseconds", false, kUtf16,
         "<kivaudio><result command=\"getstate\"><title>t</title><state>pause</state><duration>200</duration>"
         "<time>95</time><playlist>1</playlist><songindex>3</songindex></result></kivaudio>",
         "{\"cmd\":\"state\",\"param\":{\"duration\":\"200\",\"networkdelay\":\"0\",\"playindex\":\"3\","
         "\"playstate\":\"pause\",\"pos\":\"95\",\"syncpos\":\"95000\",\"tabindex\":\"1\",\"title\":\"t\"},"
         "\"targetapp\":\"kivaudio\"}\n"},
        {"no result element", true, kUtf16, "<kivplayer id=\"\"><answer command=\"stop\"/></kivplayer>", ""},
        {"result without command", true, kUtf16, "<kivplayer><result>ok</result></kivplayer>", ""},
        {"the other player's root", true, kUtf16, "<kivaudio><result command=\"stop\">ok</result></kivaudio>", ""},
        {"not well-formed", true, kUtf16, "<kivplayer><result command=\"stop\">ok</kivplayer>", ""},
        {"unknown command", true, kUtf16, "<kivplayer><result command=\"dance\">ok</result></kivplayer>", ""},
        {"empty", false, 0, "", ""},
        {"deeply nested", false, 0,
         "<kivaudio><result command=\"stop\">" + std::string(100000, '<') + "</result></kivaudio>", ""},
        {"real nesting hidden behind end tags in CDATA", false, 0,
         "<kivaudio><result command=\"stop\">" + Repeated("<a><![CDATA[</a>]]>", 100000) + "</result></kivaudio>", ""},
        {"real nesting hidden behind end tags in comments", false, 0,
         "<kivaudio><result command=\"stop\">" + Repeated("<a><!-- </a> -->", 100000) + "</result></kivaudio>", ""},
        {"deep text inside CDATA is only text", false, 0,
         "<kivaudio><result command=\"stop\"><state>stop</state><note><![CDATA[" + Repeated("<a>", 100000) +
             "]]></note></result></kivaudio>",
         "{\"cmd\":\"stop\",\"param\":{\"state\":\"stop\"},\"targetapp\":\"kivaudio\"}\n"},
        {"nested beyond reason", false, 0,
         [] {
             // A well-formed start with a state, then 5000 elements never closed: even so, nothing
             // reaches the phone.
             std::string text = "<kivaudio><result command=\"stop\"><state>stop</state>";
             for (int i = 0; i < 5000; ++i)
                 text += "<a>";
             return text;
         }(),
         ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        handler.messages.clear();
        // The top four bits of dwData pick the encoding: kUtf16 shifted right by 28 is 5, so the
        // reply goes as UTF-16; 0 and 0x1234 give 0, so the same reply goes as plain bytes and
        // must still be read.
        const std::string bytes = (test.dwData >> 28) == 5 ? Utf16Record(test.reply) : test.reply;
        // The send succeeds whether or not the bridge turns the reply into a message.
        ASSERT_TRUE(Platform::SendCopyData(test.toVideo ? video.Handle() : audio.Handle(), "", test.dwData, bytes));
        if (test.expected.empty()) {
            // The streamed front() is evaluated only when the expectation fails, that is when
            // messages is not empty.
            EXPECT_TRUE(handler.messages.empty()) << handler.messages.front();
        } else {
            ASSERT_EQ(handler.messages.size(), 1u);
            EXPECT_EQ(handler.messages[0], test.expected);
        }
    }
}

TEST_F(PlayerChannelTest, XmlElementsAreEscapedByTheLibrary)
{
    // Ampersand and angle brackets are escaped, each element ends in a newline, and an empty name
    // or value yields no element at all.
    EXPECT_EQ(MakeXmlElement("filepath", "/m/Tom & Jerry <1>.mp4"),
              "<filepath>/m/Tom &amp; Jerry &lt;1&gt;.mp4</filepath>\n");
    EXPECT_EQ(MakeXmlElement("file_path", "/m/a.mp3"), "<file_path>/m/a.mp3</file_path>\n");
    EXPECT_EQ(MakeXmlElement("", "/m/a.mp3"), "");
    EXPECT_EQ(MakeXmlElement("filepath", ""), "");
    // A path that is not UTF-8 goes in the phone's mapping (0xE9 as U+F7E9).
    EXPECT_EQ(MakePathElement("filepath", "/m/caf\xE9 & co.mp4"), "<filepath>/m/caf\uF7E9 &amp; co.mp4</filepath>\n");
}

TEST_F(PlayerChannelTest, CaptureFileIsHandedOffWithItsBinaryId)
{
    // Pins the id for a fixed path, so any change in how ids are derived shows here.
    EXPECT_EQ(FileBinaryId("C:\\a.jpg"), "304aee6e8bfa046e9fdeed98e3d0e7e68b613a3fd22cc54c1d0fda96938047e8");

    const std::string capture = home.File("tmp/capture & co.jpg");
    WriteTextFile(capture, "jpeg");
    // The reply carries the path XML-escaped, so the bridge must unescape it to find the file on
    // disk.
    const std::string reply = "<kivplayer id=\"cap1\"><result command=\"capture\">"
                              + home.File("tmp/capture &amp; co.jpg") + "</result></kivplayer>";
    ASSERT_TRUE(Platform::SendCopyData(video.Handle(), "", kUtf16, Utf16Record(reply)));
    ASSERT_EQ(handler.files.size(), 1u);
    const SentFile& sent = handler.files[0];
    EXPECT_EQ(sent.path, capture);
    EXPECT_EQ(sent.binid, FileBinaryId(capture));
    // Video captures are marked for deletion after sending; the audio file below is not.
    EXPECT_EQ(sent.deleteAfterSend, 1);
    EXPECT_EQ(sent.targetapp, "kivplayer");
    // The message carries the same id as the hand-off.
    EXPECT_EQ(sent.message, "{\"cmd\":\"capture\",\"param\":{\"binid\":\"" + sent.binid + "\"},\"targetapp\":\"kivplayer\"}\n");

    // The audio player's files stay where they are after sending.
    const std::string art = home.File("tmp/art.png");
    WriteTextFile(art, "png");
    // An 8-bit reply, dwData 0, to the audio bridge; it is handed off too.
    ASSERT_TRUE(Platform::SendCopyData(audio.Handle(), "", 0,
                                       "<kivaudio><result command=\"albumart\">" + art + "</result></kivaudio>"));
    ASSERT_EQ(handler.files.size(), 2u);
    EXPECT_EQ(handler.files[1].deleteAfterSend, 0);
    // Position 1 means cmd is the first key, right after the opening brace.
    EXPECT_EQ(handler.files[1].message.find("\"cmd\":\"albumart\""), 1u);

    // A player names a file that is not UTF-8 in the phone's mapping, as any path.
    const std::string odd = home.File("tmp/caf\xE9.bmp");
    WriteTextFile(odd, "bmp");
    ASSERT_TRUE(Platform::SendCopyData(video.Handle(), "", kUtf16,
                                       Utf16Record("<kivplayer id=\"cap1\"><result command=\"capture\">"
                                                   + home.File("tmp/caf\uF7E9.bmp") + "</result></kivplayer>")));
    ASSERT_EQ(handler.files.size(), 3u);
    // The handed-off path is the raw on-disk name with byte 0xE9, not the mapped text the reply
    // carried.
    EXPECT_EQ(handler.files[2].path, odd);
}

TEST_F(PlayerChannelTest, UnreadableFileIsNotSent)
{
    // Each reply names a missing file both as text and as a quoted filepath; for either command
    // nothing is handed off and no message is sent.
    for (const char* command : {"capture", "playlist"}) {
        SCOPED_TRACE(command);
        const std::string reply = std::string("<kivplayer><result command=\"") + command + "\">" + home.File("missing.jpg")
                                  + "<filepath>\"" + home.File("missing.asx") + "\"</filepath></result></kivplayer>";
        ASSERT_TRUE(Platform::SendCopyData(video.Handle(), "", 0, reply));
    }
    EXPECT_TRUE(handler.files.empty());
    EXPECT_TRUE(handler.messages.empty());
}

}  // namespace
}  // namespace DarIdadod::Test
