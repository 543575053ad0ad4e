#pragma once

// The records of the single-instance socket <runtime>/DarIdadod2_PIPE and
// its client. One connection carries exactly one record of 136 bytes: a
// 32-bit little-endian code followed by 132 zero bytes. The socket and its
// folder must belong to the user; a symbolic link, another kind of file or
// someone else's socket is never connected to.

#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace DarIdadod::Platform {

inline constexpr std::size_t kInstanceRecordBytes = 136;
// Sent by the instance to itself at exit: its server ends.
inline constexpr std::uint32_t kInstanceStop = 1;
// A second start asks the running instance to show its main window.
inline constexpr std::uint32_t kInstanceShow = 2;
// A busy server (its queue of connections is full) is tried this often,
// 10 ms apart, before the record is given up.
inline constexpr int kInstanceSendAttempts = 1000;

// <runtime>/DarIdadod2_PIPE, the runtime folder made when missing.
std::string InstancePipePath();

std::string EncodeInstanceRecord(std::uint32_t code);
// The code of a whole record; nothing for any other length or a tail that
// is not zero.
std::optional<std::uint32_t> DecodeInstanceRecord(std::string_view bytes);

enum class InstanceEntry {
    Missing,    // nothing at the path
    OwnSocket,  // a socket of `owner` in a folder of `owner` that only it may change
    Unusable,   // anything else: never connected to, never removed
};

// What is at `path`, without following a symbolic link; `problem` says why
// an entry is unusable.
InstanceEntry InspectInstanceEntry(const std::string& path, uid_t owner, std::string& problem);

enum class InstanceConnect { Connected, Busy, Refused, Missing, Failed };

// One non-blocking connection attempt to the socket at `path` (already
// inspected). Busy: a server listens but its queue is full.
InstanceConnect ConnectInstanceSocket(const std::string& path, UniqueSocket& connection);

// Delivers one record to the server at `path`, trying a busy server up to
// `attempts` times 10 ms apart. False when it could not be delivered: no
// server, not the owner's socket, still busy, or the write failed.
bool SendInstanceCode(const std::string& path, std::uint32_t code, uid_t owner,
                      int attempts = kInstanceSendAttempts);

}  // namespace DarIdadod::Platform
