/*
 * Holds the pieces the player-reply targets share. The handler aborts on any message to the phone
 * that RemoteMessage::Parse rejects. ReadChannelReply turns the control byte into the protocol
 * flag and the dwData given to CopyDataText. CheckTranslated serialises a translated message and
 * aborts unless it parses back with the same command and targetapp.
 */
#include "ReplyFuzzSupport.h"

#include "bridges/PlayerChannel.h"

#include <cstdio>
#include <cstdlib>

namespace DarIdadod::Fuzz {

namespace {

// The dwData values for the two encodings: this one marks the bytes as UTF-16LE, the next as 8-bit
// text.
constexpr std::uint64_t kUtf16Reply = 0x50001F40;
constexpr std::uint64_t kAnsiReply = 0x00001F40;

}  // namespace

void CheckingEventHandler::SendToMobile(std::string_view message, AppController::IAppController*)
{
    Controller::RemoteMessage parsed;
    if (!parsed.Parse(message)) {
        std::fprintf(stderr, "a bridge sent a message the phone cannot read: %.*s\n", static_cast<int>(message.size()),
                     message.data());
        std::abort();
    }
}

ChannelReply ReadChannelReply(const std::uint8_t* data, std::size_t size)
{
    ChannelReply reply;
    // An empty input gives the default reply: version-1 protocol and empty text.
    if (size == 0)
        return reply;
    reply.v2Protocol = (data[0] & 0x01) != 0;
    const std::uint64_t dwData = (data[0] & 0x02) ? kUtf16Reply : kAnsiReply;
    // The control byte is skipped, so only the bytes after it reach CopyDataText.
    reply.text = AppController::CopyDataText(dwData, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return reply;
}

void CheckTranslated(const Controller::RemoteMessage& message)
{
    // A translation that left no command has nothing to read back, so it is not checked.
    if (message.Command().empty())
        return;
    // The phone reads the text back (objects in "param" are for the phone's
    // reader only, so only what a message is about is compared).
    const std::string text = message.Serialize();
    Controller::RemoteMessage again;
    if (!again.Parse(text) || again.Command() != message.Command()
        || again.GetField("targetapp") != message.GetField("targetapp")) {
        std::fprintf(stderr, "a translated reply does not read back: %s\n", text.c_str());
        std::abort();
    }
}

}  // namespace DarIdadod::Fuzz
