#pragma once

// The line records spoken on a relay connection: fields separated by ",",
// ended by a single "\n", at most 1023 characters before it. A "relay"
// record announces the bytes of one frame (or one file chunk) that follow it
// outside any line.

#include "platform/Socket.h"
#include "session/Frame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Controller {

using Platform::SOCKET;

inline constexpr std::size_t kMaxRecordLineLength = 1023;

namespace RelayKeyword {
inline constexpr std::string_view LoginHost = "loginhost";
inline constexpr std::string_view Relay = "relay";
inline constexpr std::string_view Ping = "ping";
inline constexpr std::string_view BanGuest = "banguest";
inline constexpr std::string_view ConnectGuest = "connectguest";
inline constexpr std::string_view DisconnectGuest = "disconnectguest";
}  // namespace RelayKeyword

// The pieces of a line split at every ",", empty pieces dropped; the first
// piece is the keyword.
std::vector<std::string> SplitRecord(std::string_view line);

// "relay,0,<count>\n": announces `count` bytes for the other side.
std::string RelayRecordLine(std::size_t count);

// Writes "relay,0,<N>" and the frame it announces; true when all arrived in
// the socket within the limit (one for both).
bool SendRelayedFrame(SOCKET socket, std::uint8_t type, std::string_view payload, int limitMs = kSendLimitMs);

// Writes the record and its "\n"; true when all of it was written within
// the limit.
bool WriteRecord(SOCKET socket, std::string_view record, int limitMs = kSendLimitMs);

// Reads records from one connection. A line that has not completed when the
// time runs out is kept and continued by the next call, so a slow relay can
// never make half a line pass for a whole one.
class RecordLineReader {
public:
    enum class Result {
        Line,        // `line` holds one whole record without its "\n"
        Incomplete,  // the time ran out first; call again
        Closed,      // the peer closed the connection or it failed
        TooLong,     // more than 1023 characters without "\n": the stream is not ours
    };

    // `limitMs` <= 0 waits without limit. Silence is charged against the
    // limit; arriving characters do not renew it.
    Result Read(SOCKET socket, std::string& line, int limitMs);

    void Reset() { pending_.clear(); }

private:
    std::string pending_;
};

}  // namespace DarIdadod::Controller
