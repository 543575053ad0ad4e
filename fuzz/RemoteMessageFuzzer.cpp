// Phone messages: RemoteMessage::Parse on any text, as the hosts hand it a
// frame's payload. A message that parsed must serialise to a text that
// parses again to the same message.

#include "session/RemoteMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using DarIdadod::Controller::RemoteMessage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RemoteMessage message;
    if (!message.Parse(text))
        return 0;
    if (message.Command().empty()) {
        std::fputs("a parsed message has no command\n", stderr);
        std::abort();
    }
    const std::string written = message.Serialize();
    RemoteMessage again;
    if (!again.Parse(written) || again.Serialize() != written) {
        std::fprintf(stderr, "a message does not survive its own text: %s\n", written.c_str());
        std::abort();
    }
    return 0;
}
