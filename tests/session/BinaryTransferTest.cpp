/*
 * Runs a real CLocalHost against a test phone over a socket and checks how a queued file reaches
 * it: a header message, then "bin" messages, each followed by raw bytes. Before each test the
 * fixture starts the host, logs the phone in and waits for the session. Files are queued for
 * session 1 with one fixed binid. The tests cover chunk bounds, empty and missing files, deletion
 * after sending, refused jobs, jobs queued while closing, and a transfer that outlives its
 * session.
 */
#include "session/BinaryTransfer.h"

#include "FakeHostHandler.h"
#include "session/LocalHost.h"
#include "session/RemoteMessage.h"
#include "support/FeedFile.h"
#include "support/TempHome.h"
#include "support/TestPhone.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace DarIdadod::Test {
namespace {

using namespace Controller;

// Every queued job and each of its chunks carries this binid.
const std::string kBinid(64, 'b');

std::string Header(const std::string& name)
{
    RemoteMessage header;
    header.SetCommand("capture");
    header.SetField("targetapp", "kivplayer");
    header.SetParam("binid", kBinid);
    header.SetParam("name", name);
    return header.Serialize();
}

// 253 does not divide 8192 (8192 = 32 × 253 + 96), so a chunk placed at the wrong offset changes
// the bytes and the comparison fails.
std::string FileBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 253);
    return bytes;
}

class BinaryTransferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Start returns 0 on success; the phone connects to whatever port the host reports.
        ASSERT_EQ(host.Start(16000), 0);
        ASSERT_TRUE(phone.Connect(host.Port()));
        ASSERT_TRUE(phone.SendText(LoginMessage("phone")));
        ASSERT_TRUE(WaitUntil([&] { return handler.sessionsStarted == 1; }));
    }

    std::string MakeFile(const std::string& name, std::size_t size)
    {
        const std::string path = home.File(name);
        WriteTextFile(path, FileBytes(size));
        return path;
    }

    // Queues a file for session 1 with its header, the shared binid and kivplayer as targetapp;
    // deleteAfter asks the host to remove the file once it is sent.
    bool Queue(const std::string& path, bool deleteAfter, const std::string& name)
    {
        return host.QueueFile(1, Header(name), path, kBinid, deleteAfter, "kivplayer");
    }

    // Reads one "bin" frame and its raw bytes; returns the message.
    RemoteMessage ReadChunk(std::string& bytes)
    {
        RemoteMessage bin;
        auto frame = phone.ReadFrame();
        EXPECT_TRUE(frame && bin.Parse(frame->payload) && bin.Command() == "bin")
            << (frame ? frame->payload : "no frame");
        // startpos and endpos are inclusive, so a chunk carries end - start + 1 raw bytes: 16384
        // to 19999 gives 3616.
        const auto start = std::stoul(bin.GetParam("startpos").value_or("0"));
        const auto end = std::stoul(bin.GetParam("endpos").value_or("0"));
        bytes = phone.ReadRaw(end - start + 1).value_or("");
        return bin;
    }

    TempHome home;
    FakeHostHandler handler;
    CLocalHost host{&handler};
    TestPhone phone;
};

TEST_F(BinaryTransferTest, FilesArriveAsHeaderThenChunksOfAtMost8192Bytes)
{
    struct Case {
        std::size_t size;
        std::vector<std::pair<unsigned long, unsigned long>> chunks;
    };
    // 20000 bytes split into 8192, 8192 and 3616; exactly 8192 bytes need one chunk, and a single
    // byte gives startpos and endpos 0.
    const Case cases[] = {
        {20000, {{0, 8191}, {8192, 16383}, {16384, 19999}}},
        {8192, {{0, 8191}}},
        {1, {{0, 0}}},
    };
    for (const Case& c : cases) {
        const std::string name = "file" + std::to_string(c.size);
        ASSERT_TRUE(Queue(MakeFile(name, c.size), false, name));
        auto header = phone.ReadFrame();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->payload, Header(name));
        std::string received;
        for (const auto& [start, end] : c.chunks) {
            std::string bytes;
            const RemoteMessage bin = ReadChunk(bytes);
            EXPECT_EQ(bin.GetField("targetapp"), "kivplayer");
            EXPECT_EQ(bin.GetParam("binid"), kBinid);
            EXPECT_EQ(bin.GetParam("totalsize"), std::to_string(c.size));
            EXPECT_EQ(bin.GetParam("startpos"), std::to_string(start));
            EXPECT_EQ(bin.GetParam("endpos"), std::to_string(end));
            received += bytes;
        }
        EXPECT_TRUE(received == FileBytes(c.size)) << "size " << c.size;
    }
}

TEST_F(BinaryTransferTest, EmptyFileSendsOnlyTheHeaderAndMissingFileSendsNothing)
{
    // A missing file marked for deletion is accepted by QueueFile but sends neither a header nor a
    // chunk.
    ASSERT_TRUE(Queue(home.File("missing"), true, "missing"));
    ASSERT_TRUE(Queue(MakeFile("empty", 0), false, "empty"));
    ASSERT_TRUE(host.QueueMessage(1, "{\"cmd\":\"next\"}\n"));

    // The message may pass the file job, but nothing but these two arrives.
    std::vector<std::string> received;
    // Only two frames are read, so a stray chunk would be left for StaysQuiet to catch.
    for (int i = 0; i < 2; ++i) {
        auto frame = phone.ReadFrame();
        ASSERT_TRUE(frame);
        received.push_back(frame->payload);
    }
    EXPECT_TRUE(std::find(received.begin(), received.end(), Header("empty")) != received.end());
    EXPECT_TRUE(std::find(received.begin(), received.end(), "{\"cmd\":\"next\"}\n") != received.end());
    EXPECT_TRUE(phone.StaysQuiet(300));
}

TEST_F(BinaryTransferTest, DeleteAfterRemovesOnlyMarkedFiles)
{
    const std::string capture = MakeFile("capture.jpg", 100);
    const std::string albumArt = MakeFile("albumart.jpg", 100);
    ASSERT_TRUE(Queue(capture, true, "capture"));
    ASSERT_TRUE(Queue(albumArt, false, "albumart"));
    for (int file = 0; file < 2; ++file) {
        ASSERT_TRUE(phone.ReadFrame());
        std::string bytes;
        ReadChunk(bytes);
    }
    // The file is deleted after it is sent, so the test waits for that rather than checking at
    // once.
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(capture); }));
    EXPECT_TRUE(std::filesystem::exists(albumArt));
}

TEST_F(BinaryTransferTest, JobQueuedWhileClosingIsNeverSent)
{
    // After the final message the job is still accepted, but it is never sent and its file is
    // kept.
    host.SendFinalMessage(1, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(Queue(MakeFile("late", 10), true, "late"));
    auto frame = phone.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"disconnect\"}\n");
    EXPECT_TRUE(phone.StaysQuiet(300));
    EXPECT_TRUE(std::filesystem::exists(home.File("late"))) << "a job never taken deletes nothing";
}

TEST_F(BinaryTransferTest, TransferOfAnEndedSessionSendsNothingToTheNextPhone)
{
    const std::string path = home.File("growing.jpg");
    // The host reads this file while the test is still writing it, which lets the session end in
    // the middle of a file.
    FeedFile feed(path);
    ASSERT_TRUE(feed.IsValid());
    ASSERT_TRUE(Queue(path, true, "growing"));
    ASSERT_TRUE(feed.WaitForReader());
    ASSERT_TRUE(phone.ReadFrame());
    // One full chunk is written, so exactly one bin message can be read before the phone leaves.
    ASSERT_TRUE(feed.Write(FileBytes(kFileChunkSize)));
    std::string bytes;
    ReadChunk(bytes);
    EXPECT_EQ(bytes.size(), kFileChunkSize);

    // The first phone leaves in the middle of the file and the next one
    // comes in; only then does the rest of the file turn up.
    phone.Close();
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1 && handler.IsIdle(); }));
    TestPhone next;
    ASSERT_TRUE(next.Connect(host.Port()));
    ASSERT_TRUE(next.SendText(LoginMessage("next")));
    // The next phone's session is again addressed as 1, so the id alone cannot tell the old
    // transfer from the new phone.
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsStarted == 2; }));
    feed.Write(FileBytes(kFileChunkSize));
    feed.Close();

    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(path); })) << "a file cut short is deleted all the same";
    host.QueueMessage(1, "{\"cmd\":\"fresh\"}\n");
    auto frame = next.ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, "{\"cmd\":\"fresh\"}\n") << "the next phone got a chunk of the previous phone's file";
}

TEST_F(BinaryTransferTest, RefusesIncompleteJobsAndJobsWithoutSession)
{
    const std::string path = MakeFile("f", 10);
    // A job missing its header, path, binid or targetapp is refused; each line leaves out one of
    // them.
    EXPECT_FALSE(host.QueueFile(1, "", path, kBinid, false, "kivplayer"));
    EXPECT_FALSE(host.QueueFile(1, Header("f"), "", kBinid, false, "kivplayer"));
    EXPECT_FALSE(host.QueueFile(1, Header("f"), path, "", false, "kivplayer"));
    EXPECT_FALSE(host.QueueFile(1, Header("f"), path, kBinid, false, ""));
    phone.Close();
    ASSERT_TRUE(WaitUntil([&] { return handler.sessionsEnded == 1; }));
    // Once the only session has ended, even a complete job is refused.
    EXPECT_FALSE(Queue(path, false, "f"));
}

}  // namespace
}  // namespace DarIdadod::Test
