#include "platform/MessageWindow.h"
#include "platform/WindowChannel.h"

#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace DarIdadod::Test {
namespace {

using namespace Platform;
using namespace std::chrono_literals;

constexpr std::uint64_t kUtf16Marker = 0x50001F40;

class WindowChannelTest : public testing::Test {
protected:
    // A peer window in a process of its own; its handle.
    WindowHandle StartPeer(ChildProcess& peer, const std::string& mode)
    {
        EXPECT_TRUE(peer.Start({BinaryPath("../tests/channel_peer"), "ChannelPeer", mode}, home.Environment()));
        const auto ready = peer.WaitForLineStartingWith("ready ", kEventLimit);
        EXPECT_TRUE(ready) << "the peer window did not come up";
        return ready ? ready->substr(6) : WindowHandle();
    }

    std::int64_t Record(const WindowMessage& message)
    {
        received.push_back(message);
        return 1;
    }

    const bool loopReady = (EnsureEventLoop(), true);
    TempHome home;
    std::vector<WindowMessage> received;
    MessageWindow window{"ChannelTestWindow", [this](const WindowMessage& message) { return Record(message); }};
};

TEST_F(WindowChannelTest, SentAndPostedMessagesCrossProcesses)
{
    ChildProcess peer;
    const WindowHandle handle = StartPeer(peer, "echo");
    ASSERT_TRUE(window.IsCreated());
    EXPECT_EQ(FindWindowByClass("ChannelPeer"), handle);
    EXPECT_EQ(WindowProcessId(handle), static_cast<std::uint32_t>(peer.Pid()));

    // The peer answers from inside its handler by sending to our window
    // while our main thread waits for its result: that must not deadlock.
    const auto result = SendCopyData(handle, window.Handle(), kUtf16Marker, "hello");
    ASSERT_TRUE(result) << "the sent message was not answered";
    EXPECT_EQ(*result, 5);
    ASSERT_EQ(received.size(), 1u) << "the peer's reply was not handled while we waited";
    EXPECT_EQ(received[0].message, WM_COPYDATA);
    EXPECT_TRUE(received[0].sent);
    EXPECT_EQ(received[0].dwData, kUtf16Marker);
    EXPECT_EQ(received[0].data, "hello");

    WindowMessage command;
    command.message = WM_COMMAND;
    command.wParam = 32851;
    command.from = window.Handle();
    ASSERT_TRUE(PostWindowMessage(handle, command));
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; })) << "the posted echo never came";
    EXPECT_EQ(received[1].message, WM_COMMAND);
    EXPECT_FALSE(received[1].sent);
    EXPECT_EQ(received[1].wParam, 32851);

    WindowMessage close;
    close.message = WM_CLOSE;
    ASSERT_TRUE(PostWindowMessage(handle, close));
    EXPECT_TRUE(peer.WaitExit(kEventLimit)) << "the peer did not close on WM_CLOSE";
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(FindWindowByClass("ChannelPeer"), "");
}

TEST_F(WindowChannelTest, LargeCopyDataArrivesIntact)
{
    ChildProcess peer;
    const WindowHandle handle = StartPeer(peer, "echo");
    std::string payload(8 * 1024 * 1024 + 3, '\0');
    std::mt19937 random(7);
    for (char& byte : payload)
        byte = static_cast<char>(random());
    const auto result = SendCopyData(handle, window.Handle(), 0, payload);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, static_cast<std::int64_t>(payload.size()));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].data == payload) << "the echoed payload differs";
}

TEST_F(WindowChannelTest, DeadEntryIsSkippedAndRemoved)
{
    // A window of a process that died: its socket file stays but refuses.
    const std::string stale = WindowFolder() + "/ChannelPeer@0.1";
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(socket);
    }
    EXPECT_EQ(FindWindowByClass("ChannelPeer"), "") << "a dead window was reported";
    EXPECT_FALSE(std::filesystem::exists(stale)) << "the dead entry was not removed";

    ChildProcess peer;
    const WindowHandle handle = StartPeer(peer, "echo");
    EXPECT_EQ(FindWindowByClass("ChannelPeer"), handle);
}

TEST_F(WindowChannelTest, WindowThatNeverAnswersIsGivenUpAtTheLimit)
{
    ChildProcess peer;
    const WindowHandle handle = StartPeer(peer, "stuck");
    ASSERT_TRUE(IsWindow(handle));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SendCopyData(handle, window.Handle(), 0, "anyone?", 300));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    // The sender is unharmed: a message to its own window is still answered.
    WindowMessage own;
    own.message = WM_COMMAND;
    EXPECT_EQ(SendWindowMessage(window.Handle(), own), std::optional<std::int64_t>(1));
}

// Raw bytes a broken or hostile peer may write.
std::string RawRecord(std::uint32_t size, std::string_view body)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &size, 4);
    return bytes + std::string(body);
}

TEST_F(WindowChannelTest, MalformedRecordsAreDroppedAndTheWindowKeepsWorking)
{
    WindowMessage valid;
    valid.message = WM_COPYDATA;
    valid.data = "ok";
    const std::string good = EncodeWindowMessage(valid);
    std::string badMode = good;
    badMode[8] = 7;
    WindowMessage escaping = valid;
    escaping.from = "x";
    std::string badFrom = EncodeWindowMessage(escaping);
    badFrom[4 + 4 + 4 + 8 + 8 + 4] = '/';
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"announces 4 GiB", RawRecord(0xFFFFFFFF, "xxxx")},
        {"truncated", good.substr(0, good.size() - 1)},
        {"lengths overrun the record", RawRecord(12, std::string(12, '\xFF'))},
        {"extra bytes in the record", RawRecord(static_cast<std::uint32_t>(good.size() - 4 + 1), good.substr(4) + "!")},
        {"unknown mode", badMode},
        {"sender handle with a slash", badFrom},
        {"empty record", RawRecord(0, "")},
    };
    const std::string path = WindowFolder() + "/" + window.Handle();
    for (const auto& bad : cases) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::write(socket, bad.bytes.data(), bad.bytes.size()), static_cast<ssize_t>(bad.bytes.size()));
        ::close(socket);
    }
    PumpFor(200ms);
    EXPECT_TRUE(received.empty()) << "a malformed record reached the window procedure";
    EXPECT_EQ(SendWindowMessage(window.Handle(), valid), std::optional<std::int64_t>(1));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data, "ok");
}

TEST_F(WindowChannelTest, DestroyedWindowIsGoneAtOnce)
{
    WindowHandle handle;
    {
        MessageWindow temporary("ShortLived", [](const WindowMessage&) { return 0; });
        handle = temporary.Handle();
        EXPECT_EQ(FindWindowByClass("ShortLived"), handle);
        EXPECT_EQ(WindowProcessId(handle), static_cast<std::uint32_t>(::getpid()));
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(std::filesystem::exists(WindowFolder() + "/" + handle));
    EXPECT_EQ(WindowProcessId("NoPid@x.1"), 0u);
}

// A player that drives another program names that program's process, whose
// window the desktop shows; the window itself is still served here.
TEST_F(WindowChannelTest, WindowShownByAnotherProcessCarriesThatProcessId)
{
    ChildProcess shower;
    ASSERT_TRUE(shower.Start({"/bin/sleep", "30"}));
    MessageWindow shown("ShownElsewhere", [](const WindowMessage&) { return 7; },
                        static_cast<std::uint32_t>(shower.Pid()));
    ASSERT_TRUE(shown.IsCreated());
    EXPECT_EQ(WindowProcessId(shown.Handle()), static_cast<std::uint32_t>(shower.Pid()));
    EXPECT_EQ(FindWindowByClass("ShownElsewhere"), shown.Handle());
    WindowMessage close;
    close.message = WM_CLOSE;
    EXPECT_EQ(SendWindowMessage(shown.Handle(), close), 7);
}

}  // namespace
}  // namespace DarIdadod::Test
