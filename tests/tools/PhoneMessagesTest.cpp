/*
 * Checks the phone simulator's messages against exact text. Messages it builds are compact JSON
 * with members in sorted order and a trailing newline. Login replies and acks count only when they
 * carry the fields they need. Bin chunk ranges must fit both the file and a frame. CBinFolder
 * writes each chunk at its offset, in a file whose name stays inside the folder.
 */
#include "phone/BinFolder.h"
#include "phone/DiscoveryClient.h"
#include "phone/PhoneMessages.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace DarIdadod::Phone {
namespace {

using Controller::RemoteMessage;
using Test::ReadTextFile;
using Test::TempHome;

// A text that fails to parse is reported, but the message is still returned, so the case that uses
// it runs anyway.
RemoteMessage Parsed(const std::string& text)
{
    RemoteMessage message;
    EXPECT_TRUE(message.Parse(text)) << text;
    return message;
}

TEST(PhoneMessagesTest, MessagesThePhoneWritesAreCompactWithSortedMembers)
{
    PhoneIdentity identity;
    identity.udid = "u-1";
    identity.name = "Galaxy 한";
    const struct {
        const char* label;
        std::string built;
        std::string expected;
    } cases[] = {
        {"login", MakeLoginMessage(identity),
         "{\"cmd\":\"login\",\"name\":\"Galaxy 한\",\"platform\":\"android\",\"protocolver\":\"1.6\",\"udid\":\"u-1\"}\n"},
        {"login with empty fields keeps them", MakeLoginMessage(PhoneIdentity{"", "", "", ""}),
         "{\"cmd\":\"login\",\"name\":\"\",\"platform\":\"\",\"protocolver\":\"\",\"udid\":\"\"}\n"},
        {"auth sends the code as typed", MakeAuthMessage("0123 "), "{\"authcode\":\"0123 \",\"cmd\":\"auth\"}\n"},
        {"recon", MakeReconMessage("ab12", "u-1"), "{\"cmd\":\"recon\",\"restorecode\":\"ab12\",\"udid\":\"u-1\"}\n"},
        {"pong echoes the pingid", MakePongMessage(Parsed("{\"cmd\":\"ping\",\"param\":{\"pingid\":\"4711\"}}")),
         "{\"cmd\":\"pong\",\"param\":{\"pingid\":\"4711\"},\"targetapp\":\"daridadod\"}\n"},
        {"pong to a ping without pingid", MakePongMessage(Parsed("{\"cmd\":\"ping\"}")),
         "{\"cmd\":\"pong\",\"param\":{\"pingid\":\"\"},\"targetapp\":\"daridadod\"}\n"},
        {"find any PC", MakeFindMessage({}), "{\"cmd\":\"find\",\"target\":\"host\"}\n"},
        {"find one PC by udid", MakeFindMessage({"abc", 0}), "{\"cmd\":\"find\",\"target\":\"udid\",\"udid\":\"abc\"}\n"},
        {"find with the answer's port", MakeFindMessage({"", 5000}), "{\"cmd\":\"find\",\"port\":\"5000\",\"target\":\"host\"}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.label;
}

TEST(PhoneMessagesTest, LoginRepliesNeedTheLoginCommandAndADecimalCode)
{
    // The restore code from a successful reply is kept for a later reconnect.
    const auto admitted = ParseLoginReply(Parsed(
        "{\"cmd\":\"login\",\"name\":\"PC\",\"restorecode\":\"ff00\",\"resultcode\":\"0\",\"resultmsg\":\"OK\",\"udid\":\"x\"}"));
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted->code, 0);
    EXPECT_EQ(admitted->message, "OK");
    EXPECT_EQ(admitted->restoreCode, "ff00");

    // These are refused: a command other than login, a missing or empty resultcode, a trailing
    // non-digit, and a leading blank. The code must be decimal digits and nothing else.
    for (const char* notAReply : {"{\"cmd\":\"auth\",\"resultcode\":\"0\"}", "{\"cmd\":\"login\"}",
                                  "{\"cmd\":\"login\",\"resultcode\":\"\"}", "{\"cmd\":\"login\",\"resultcode\":\"3x\"}",
                                  "{\"cmd\":\"login\",\"resultcode\":\" 3\"}"})
        EXPECT_FALSE(ParseLoginReply(Parsed(notAReply))) << notAReply;
}

TEST(PhoneMessagesTest, AcksNameAPcOnlyWithPortAndUdid)
{
    const std::string ack = "{\"cmd\":\"ack\",\"name\":\"Living room\",\"platform\":\"linux\",\"port\":\"16001\",\"udid\":\"0f0f\"}\n";
    // ParseAck takes the received text and the sender's address. The address becomes the PC's
    // address in the answer.
    const auto answer = ParseAck(ack + std::string(3, '\0') + "junk", "192.168.0.7");
    ASSERT_TRUE(answer) << "bytes after a NUL are not part of the text";
    // FormatPcLine writes the address, port, udid and then the name, and the name may contain
    // spaces.
    EXPECT_EQ(FormatPcLine(*answer), "pc 192.168.0.7 16001 0f0f Living room");
    EXPECT_EQ(answer->platform, "linux");

    // Refused in turn: no port, no udid, a command other than ack, text that is not JSON, and
    // empty input.
    for (const char* notAnAck : {"{\"cmd\":\"ack\",\"name\":\"n\",\"udid\":\"0f0f\"}", "{\"cmd\":\"ack\",\"port\":\"1\"}",
                                 "{\"cmd\":\"awake\",\"port\":\"1\",\"udid\":\"u\"}", "garbage", ""})
        EXPECT_FALSE(ParseAck(notAnAck, "10.0.0.1")) << notAnAck;
}

TEST(PhoneMessagesTest, BinChunksMustFitTheirFileAndAFrame)
{
    const auto chunk = ParseBinChunk(Parsed(
        "{\"cmd\":\"bin\",\"param\":{\"binid\":\"b\",\"endpos\":\"8191\",\"startpos\":\"0\",\"totalsize\":\"20000\"}}"));
    ASSERT_TRUE(chunk);
    // endpos is inclusive, so start 0 and end 8191 give 8192 bytes.
    EXPECT_EQ(chunk->Length(), 8192u);

    const struct {
        const char* label;
        const char* start;
        const char* end;
        const char* total;
    } refused[] = {
        {"end before start", "10", "9", "20"},
        {"end beyond the file", "0", "20", "20"},
        {"longer than a frame may be", "0", "10000000", "20000000"},
        {"not a number", "0", "9x", "20"},
        {"negative", "-1", "9", "20"},
    };
    // The refused cases hold numbers that are out of order, past totalsize, wider than a frame,
    // not decimal, or negative.
    for (const auto& c : refused) {
        RemoteMessage bin;
        bin.SetCommand("bin");
        bin.SetParam("startpos", c.start);
        bin.SetParam("endpos", c.end);
        bin.SetParam("totalsize", c.total);
        EXPECT_FALSE(ParseBinChunk(bin)) << c.label;
    }
}

TEST(PhoneMessagesTest, TypedJsonIsSentCompactAndTyposAreRefused)
{
    // Members are sorted and blanks dropped: "cmd" moves before "param", and the number 5 stays a
    // number.
    EXPECT_EQ(CompactJsonMessage(" { \"param\" : {\"n\": 5}, \"cmd\" : \"navi\" } "),
              "{\"cmd\":\"navi\",\"param\":{\"n\":5}}\n");
    EXPECT_EQ(CompactJsonMessage("{\"name\":\"한국\"}"), "{\"name\":\"한국\"}\n") << "text stays UTF-8";
    EXPECT_EQ(CompactJsonMessage("[1,2]"), "[1,2]\n") << "any JSON may be sent, to see how the PC takes it";
    // Refused: an object never closed, a stray closing brace after the object, a bare word, and
    // empty text.
    for (const char* typo : {"{\"cmd\":\"navi\"", "{\"cmd\":\"x\"} }", "navi", ""})
        EXPECT_FALSE(CompactJsonMessage(typo)) << typo;

    // Inner line breaks become a space and the trailing CR LF is dropped, so "{\"a\":\n1}\r\n"
    // becomes "{\"a\": 1}".
    EXPECT_EQ(OneLine("{\"a\":\n1}\r\n"), "{\"a\": 1}");
}

TEST(BinFolderTest, ChunksLandAtTheirOffsetsInAFileNamedAfterASafeBinid)
{
    TempHome home;
    const CBinFolder folder(home.Path());
    // Slashes turn into underscores, so "../../etc/x" stays one name inside the folder. A binid of
    // only ".." gets the prefix "bin" so it cannot name the parent folder.
    EXPECT_EQ(folder.PathFor("../../etc/x"), home.Path() + "/.._.._etc_x");
    EXPECT_EQ(folder.PathFor(".."), home.Path() + "/bin..");

    std::string error;
    ASSERT_TRUE(folder.Store({"a1", 4, 6, 7}, "EFG", error)) << error;
    // A chunk at offset 0 starts the file over. The "EFG" stored at offset 4 just before is lost,
    // and the file holds only "ABCD".
    ASSERT_TRUE(folder.Store({"a1", 0, 3, 7}, "ABCD", error)) << error;
    EXPECT_EQ(ReadTextFile(folder.PathFor("a1")), std::string("ABCD", 4)) << "offset 0 starts the file afresh";
    // Stored after "ABCD", "EFG" lands at offset 4 and the file becomes the whole 7 bytes.
    ASSERT_TRUE(folder.Store({"a1", 4, 6, 7}, "EFG", error));
    EXPECT_EQ(ReadTextFile(folder.PathFor("a1")), "ABCDEFG");

    // A folder that does not exist makes Store fail and put "cannot write" in error.
    EXPECT_FALSE(CBinFolder(home.File("missing/folder")).Store({"a1", 0, 0, 1}, "A", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace DarIdadod::Phone
