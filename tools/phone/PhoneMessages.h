#pragma once

// The messages a phone writes and the replies it reads during a login, as
// the simulator builds and understands them.

#include "session/RemoteMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Phone {

// Who the phone says it is in "login".
struct PhoneIdentity {
    std::string udid = "daridadod2-phone";
    std::string name = "DarIdadod2 phone";
    std::string platform = "android";
    std::string protocolver = "1.6";
};

std::string MakeLoginMessage(const PhoneIdentity& identity);
std::string MakeAuthMessage(std::string_view code);
std::string MakeReconMessage(std::string_view restoreCode, std::string_view udid);

// The "pong" that answers a "ping" of the PC, echoing its "pingid" (empty
// when the ping carried none).
std::string MakePongMessage(const Controller::RemoteMessage& ping);

// What a reply of the login family says.
struct LoginReply {
    int code = -1;
    std::string message;      // "resultmsg"
    std::string restoreCode;  // "restorecode", on admission
};

// Nothing when the message is not a "login" reply with a decimal result code.
std::optional<LoginReply> ParseLoginReply(const Controller::RemoteMessage& message);

// One chunk of a file the PC sends: the "bin" message that is followed by
// end - start + 1 raw bytes outside any frame.
struct BinChunk {
    std::string binid;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t total = 0;

    std::size_t Length() const { return static_cast<std::size_t>(end - start + 1); }
};

// Nothing when the message is not a "bin" with a byte range that fits its
// file and a frame's size limit.
std::optional<BinChunk> ParseBinChunk(const Controller::RemoteMessage& message);

// A JSON text typed by a person, written compactly with its members in
// ascending order and the trailing newline every message carries; nothing
// when the text is not JSON.
std::optional<std::string> CompactJsonMessage(std::string_view text);

// What the phone sends for a typed text: its compact JSON, or, when raw, the
// text as it stands with the trailing newline (to try how a PC copes with
// frames no phone would send).
std::optional<std::string> OutgoingMessage(std::string_view text, bool raw);

// A received message text as one printable line: without its trailing
// newline, and with line breaks inside (only ever between JSON tokens of a
// non-compact text) turned into spaces.
std::string OneLine(std::string_view text);

}  // namespace DarIdadod::Phone
