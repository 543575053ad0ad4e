/*
 * Runs CPhoneSession in-process against a FakePc script. Standard input comes from an InputPipe
 * and output goes to string streams. Each test then checks the printed lines, the error text and
 * the PhoneExit value. Run joins the fake PC after the session returns, so every check in the
 * script is done before the test reads the output. The cases cover codes tried in order, typed
 * lines, each failed-login exit, disconnect with and without auto-close, and raw bytes after bin.
 */
#include "FakePc.h"
#include "phone/PhoneSession.h"
#include "support/InputPipe.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sstream>

namespace DarIdadod::Test {
namespace {

using namespace Phone;

// Matches the fixture's identity {"p-1", "Test phone", "ios", "1.1"}, taken as udid, name,
// platform and protocolver, with members in sorted order.
const std::string kLogin = "{\"cmd\":\"login\",\"name\":\"Test phone\",\"platform\":\"ios\",\"protocolver\":\"1.1\",\"udid\":\"p-1\"}\n";
const std::string kAdmitted = LoginReply(0, "\"name\":\"PC\",\"restorecode\":\"c0de\",\"udid\":\"pc-1\",");

std::string Auth(const std::string& code)
{
    return "{\"authcode\":\"" + code + "\",\"cmd\":\"auth\"}\n";
}

// Drops the trailing newline to match OutputLines. Line("sent", "{...}\n") gives "sent {...}".
std::string Line(const std::string& tag, const std::string& message)
{
    return tag + " " + message.substr(0, message.size() - 1);
}

// A phone whose standard input is a pipe the test writes, with its output
// kept for the test to read.
class PhoneSessionTest : public testing::Test {
protected:
    PhoneSessionTest()
    {
        request.identity = {"p-1", "Test phone", "ios", "1.1"};
        conversation.waitMs = 10000;  // the scripted PC ends the session long before
    }

    PhoneExit Run(FakePc& pc, InputPipe& typed)
    {
        Platform::LineInput input(typed.Reader());
        const PhoneExit result = CPhoneSession(output, input, settings).Run("127.0.0.1", pc.Port(), request, conversation);
        // Joining here ensures the script's expectations are all settled before the test checks
        // the output. Each FakePc in a loop is finished before the next one starts.
        pc.Join();
        return result;
    }
    // The fixture's own pipe is never written or ended by default, so these sessions end only when
    // the PC does.
    PhoneExit Run(FakePc& pc) { return Run(pc, typed); }

    std::vector<std::string> OutputLines() const
    {
        std::vector<std::string> lines;
        std::istringstream stream(out.str());
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    LoginRequest request;
    ConversationOptions conversation;
    SessionSettings settings;
    InputPipe typed;
    std::ostringstream out;
    std::ostringstream err;
    // output is declared after out and err, so both streams are built before output refers to
    // them.
    CPhoneOutput output{out, err};
};

TEST_F(PhoneSessionTest, NewPhoneTriesTheGivenCodesInOrderThenAnswersPings)
{
    const std::string ping = "{\"cmd\":\"ping\",\"param\":{\"pingid\":\"77\"},\"targetapp\":\"daridadod\"}\n";
    const std::string pong = "{\"cmd\":\"pong\",\"param\":{\"pingid\":\"77\"},\"targetapp\":\"daridadod\"}\n";
    FakePc pc([&](TestPhone& phone) {
        ASSERT_TRUE(Reads(phone, kLogin));
        phone.SendText(LoginReply(3));
        ASSERT_TRUE(Reads(phone, Auth("1111")));
        phone.SendText(LoginReply(4));
        ASSERT_TRUE(Reads(phone, Auth("1234")));
        phone.SendText(kAdmitted);
        phone.SendText(ping);
        EXPECT_TRUE(Reads(phone, pong));
    });
    // "1234" admits the phone, so the third code is never sent.
    request.codes = {"1111", "1234", "never sent"};

    EXPECT_EQ(Run(pc), PhoneExit::Ok) << err.str();
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{
                                 Line("sent", kLogin),
                                 Line("recv", LoginReply(3)),
                                 Line("sent", Auth("1111")),
                                 Line("recv", LoginReply(4)),
                                 Line("sent", Auth("1234")),
                                 Line("recv", kAdmitted),
                                 Line("recv", ping),
                                 Line("sent", pong),
                                 "closed",
                             }));
    EXPECT_EQ(err.str(), "");
}

TEST_F(PhoneSessionTest, LinesTypedDuringTheCodeWaitAreCodesOrMessagesAndAfterwardsMessages)
{
    FakePc pc([&](TestPhone& phone) {
        ASSERT_TRUE(Reads(phone, kLogin));
        phone.SendText(LoginReply(3));
        ASSERT_TRUE(Reads(phone, "{\"cmd\":\"hello\"}\n")) << "a message other than the code is sent as it is";
        phone.SendText(LoginReply(1));
        ASSERT_TRUE(Reads(phone, Auth("1234"))) << "blanks around a typed code are not part of it";
        phone.SendText(kAdmitted);
        ASSERT_TRUE(Reads(phone, "{\"cmd\":\"navi\",\"param\":{\"root\":\"$(video)\"}}\n"));
        phone.SendText("{\"cmd\":\"disconnect\",\"param\":{\"closewait\":\"300\"},\"targetapp\":\"daridadod\"}\n");
        EXPECT_TRUE(phone.WaitClosed(10000)) << "a phone closes when the PC says \"disconnect\"";
    });
    // The JSON line is sent compactly as a message. The empty line sends nothing. "  1234 \r\n" is
    // trimmed to the code "1234". After admission, "not json" is refused and navi is sent with its
    // members sorted.
    typed.Write("{ \"cmd\" : \"hello\" }\n\n  1234 \r\n");
    typed.Write("not json\n{\"param\":{\"root\":\"$(video)\"},\"cmd\":\"navi\"}\n");
    // Only an interactive conversation reads the typed lines as codes and messages.
    conversation.interactive = true;

    EXPECT_EQ(Run(pc), PhoneExit::Ok) << err.str();
    EXPECT_EQ(err.str(), "error not JSON, not sent: not json\n");
    // With auto-close the phone closes itself after disconnect, so no "closed" line follows the
    // last "recv".
    EXPECT_EQ(OutputLines().back(), "recv {\"cmd\":\"disconnect\",\"param\":{\"closewait\":\"300\"},\"targetapp\":\"daridadod\"}");
}

TEST_F(PhoneSessionTest, FailedLoginsEndWithTheirOwnExitAndAClearError)
{
    const struct {
        const char* label;
        std::string restoreCode;
        bool inputEnded;
        FakePc::Script script;
        PhoneExit expected;
        std::string error;
    } cases[] = {
        {"busy PC", "", false, [](TestPhone& phone) {
             ASSERT_TRUE(Reads(phone, kLogin));
             phone.SendText(LoginReply(5));
         },
         PhoneExit::Refused, "error login refused: 5 No More Connect\n"},
        {"user cancels while the phone waits for a code", "", false, [](TestPhone& phone) {
             ASSERT_TRUE(Reads(phone, kLogin));
             phone.SendText(LoginReply(3));
             phone.SendText(LoginReply(7));
         },
         PhoneExit::Refused, "error login refused: 7 User Cancel\n"},
        {"no code to give", "", true, [](TestPhone& phone) {
             ASSERT_TRUE(Reads(phone, kLogin));
             phone.SendText(LoginReply(3));
             EXPECT_TRUE(phone.WaitClosed(10000));
         },
         PhoneExit::Refused, "error the PC asks for the authorisation code: give --code or type it\n"},
        {"stale restore code", "c0de", true, [](TestPhone& phone) {
             ASSERT_TRUE(Reads(phone, "{\"cmd\":\"recon\",\"restorecode\":\"c0de\",\"udid\":\"p-1\"}\n"));
             phone.SendText(LoginReply(1));
         },
         PhoneExit::Refused, "error reconnect refused: 1 Invalid Request\n"},
        {"PC closes", "", true, [](TestPhone& phone) { ASSERT_TRUE(Reads(phone, kLogin)); },
         PhoneExit::ConnectionLost, "error the connection ended before the login completed\n"},
        {"PC stays silent", "", true, [](TestPhone& phone) {
             ASSERT_TRUE(Reads(phone, kLogin));
             EXPECT_TRUE(phone.WaitClosed(10000));
         },
         PhoneExit::TimedOut, "error no reply from the PC within 300 ms\n"},
    };
    // A 300 ms reply timeout keeps the silent-PC case short, and its value appears in that case's
    // error.
    settings.timeoutMs = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // err is cleared for each case and out is not, because only err is compared.
        err.str("");
        InputPipe caseInput;
        // An ended input leaves no code to type, so a request for a code is refused instead of
        // waited on.
        if (c.inputEnded)
            caseInput.End();
        // A non-empty restore code makes the phone send "recon" instead of "login".
        request.restoreCode = c.restoreCode;
        FakePc pc(c.script);
        EXPECT_EQ(Run(pc, caseInput), c.expected);
        EXPECT_EQ(err.str(), c.error);
    }
}

TEST_F(PhoneSessionTest, DisconnectClosesThePhoneUnlessAutoCloseIsOff)
{
    const std::string disconnect = "{\"cmd\":\"disconnect\",\"param\":{\"closewait\":\"300\"},\"targetapp\":\"daridadod\"}\n";
    for (const bool autoClose : {true, false}) {
        SCOPED_TRACE(autoClose ? "auto-close" : "no auto-close");
        out.str("");
        settings.autoClose = autoClose;
        FakePc pc([&](TestPhone& phone) {
            ASSERT_TRUE(Reads(phone, kLogin));
            phone.SendText(kAdmitted);
            phone.SendText(disconnect);
            // Only with auto-close does the script wait for the phone to close. Otherwise the
            // script returns, the PC's side ends, and the phone prints "closed".
            if (autoClose) {
                EXPECT_TRUE(phone.WaitClosed(10000));
            }
        });
        EXPECT_EQ(Run(pc), PhoneExit::Ok);
        EXPECT_EQ(OutputLines().back(), autoClose ? Line("recv", disconnect) : "closed")
            << "without auto-close the phone stays until the PC closes";
    }
}

TEST_F(PhoneSessionTest, RawBytesAfterBinAreTakenAndKeptSoTheStreamStaysInStep)
{
    TempHome home;
    settings.binFolder = home.Path();
    const std::string first = "{\"cmd\":\"bin\",\"param\":{\"binid\":\"art\",\"endpos\":\"3\",\"startpos\":\"0\",\"totalsize\":\"6\"}}\n";
    // endpos is inclusive: the first chunk covers bytes 0 to 3, which is 4 bytes, and the second
    // covers bytes 4 and 5, which is 2 bytes, of 6 in all.
    const std::string second = "{\"cmd\":\"bin\",\"param\":{\"binid\":\"art\",\"endpos\":\"5\",\"startpos\":\"4\",\"totalsize\":\"6\"}}\n";
    FakePc pc([&](TestPhone& phone) {
        ASSERT_TRUE(Reads(phone, kLogin));
        phone.SendText(kAdmitted);
        phone.SendText(first);
        phone.SendRaw(std::string("\0\1\2\3", 4));
        phone.SendText(second);
        // These two bytes are the second chunk's data. Only if they are read as data, not as a
        // line end and the start of JSON, does "after" arrive as its own message.
        phone.SendRaw("\n{");  // bytes that look like the start of something else
        phone.SendText("{\"cmd\":\"after\"}\n");
    });

    EXPECT_EQ(Run(pc), PhoneExit::Ok) << err.str();
    const std::vector<std::string> lines = OutputLines();
    ASSERT_GE(lines.size(), 4u);
    // Only the last four lines are compared, so the lines before the second chunk are not checked.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{Line("recv", second), "saved " + home.Path() + "/art", "recv {\"cmd\":\"after\"}", "closed"}));
    // The file holds the 4 raw bytes of the first chunk followed by the 2 of the second.
    EXPECT_EQ(ReadTextFile(home.Path() + "/art"), std::string("\0\1\2\3\n{", 6));
}

}  // namespace
}  // namespace DarIdadod::Test
