/*
 * Delivers a fixed-size record carrying a 32-bit code to an already running instance through a
 * Unix socket in the runtime folder, after checking that the socket and its folder belong to the
 * expected user. SendInstanceCode drives the path: InspectInstanceEntry vets the entry without
 * following links, ConnectInstanceSocket makes one non-blocking attempt, a busy server is retried
 * after a short pause, and the record from EncodeInstanceRecord is written in full.
 * DecodeInstanceRecord is the receiving side's inverse and accepts only a whole record with a zero
 * tail.
 */
#include "platform/InstanceRecord.h"

#include "platform/Files.h"
#include "platform/RuntimeFolder.h"
#include "platform/UnixSocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace DarIdadod::Platform {

namespace {

// Pause between connection attempts while the server's queue is full; with the default 1000
// attempts a busy server is waited on for about ten seconds in all.
constexpr auto kBusyPause = std::chrono::milliseconds(10);
// 136 bytes always fit an idle socket's buffer; a peer that takes no
// bytes for this long is broken.
constexpr int kWriteLimitMs = 1000;

// A folder that someone else could change could have the socket swapped
// under us.
bool IsOwnersFolder(const std::string& folder, uid_t owner, std::string& problem)
{
    struct stat info{};
    // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test below
    // and is refused as not a folder.
    if (::lstat(folder.c_str(), &info) != 0) {
        problem = folder + ": " + std::strerror(errno);
        return false;
    }
    // The tests run in order and the first failure sets problem; a folder of the right owner with
    // mode 0775 fails only the group-write test.
    if (!S_ISDIR(info.st_mode))
        problem = folder + ": not a folder";
    else if (info.st_uid != owner)
        problem = folder + ": belongs to user " + std::to_string(info.st_uid);
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        problem = folder + ": others may write to it";
    else
        return true;
    return false;
}

}  // namespace

// The result of RuntimeFolder is discarded here; any trouble with the folder is reported when
// InspectInstanceEntry checks the parent folder.
std::string InstancePipePath()
{
    // Made private when it can be; the claim then says what is wrong with it.
    RuntimeFolder();
    return RuntimeFolderPath() + "/DarIdadod2_PIPE";
}

// Little-endian: code 0x01020304 becomes bytes 04 03 02 01 followed by 132 zero bytes,
// kInstanceRecordBytes in all.
std::string EncodeInstanceRecord(std::uint32_t code)
{
    std::string record(kInstanceRecordBytes, '\0');
    for (std::size_t i = 0; i < 4; ++i)
        record[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    return record;
}

std::optional<std::uint32_t> DecodeInstanceRecord(std::string_view bytes)
{
    // Any length other than kInstanceRecordBytes, or any nonzero byte after the fourth, rejects
    // the record.
    if (bytes.size() != kInstanceRecordBytes
        || !std::all_of(bytes.begin() + 4, bytes.end(), [](char byte) { return byte == '\0'; }))
        return std::nullopt;
    std::uint32_t code = 0;
    // Rebuilds the value from the most significant byte down, so a record starting 02 00 00 00
    // decodes to 2, kInstanceShow.
    for (int i = 3; i >= 0; --i)
        code = (code << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return code;
}

InstanceEntry InspectInstanceEntry(const std::string& path, uid_t owner, std::string& problem)
{
    // Missing and OwnSocket are the results that leave problem empty.
    problem.clear();
    sockaddr_un address;
    if (!UnixSocketAddress(path, address)) {
        problem = path + ": the path is too long for a socket";
        return InstanceEntry::Unusable;
    }
    if (!IsOwnersFolder(ParentFolder(path), owner, problem))
        return InstanceEntry::Unusable;
    struct stat info{};
    // lstat makes a symbolic link at the path show up as a link, refused below, instead of being
    // followed to its target.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return InstanceEntry::Missing;
        problem = path + ": " + std::strerror(errno);
        return InstanceEntry::Unusable;
    }
    if (S_ISLNK(info.st_mode))
        problem = path + ": a symbolic link";
    else if (!S_ISSOCK(info.st_mode))
        problem = path + ": not a socket";
    else if (info.st_uid != owner)
        problem = path + ": belongs to user " + std::to_string(info.st_uid);
    else
        return InstanceEntry::OwnSocket;
    return InstanceEntry::Unusable;
}

InstanceConnect ConnectInstanceSocket(const std::string& path, UniqueSocket& connection)
{
    sockaddr_un address;
    if (!UnixSocketAddress(path, address))
        return InstanceConnect::Failed;
    // SOCK_NONBLOCK makes a full listen queue come back as EAGAIN instead of blocking the caller;
    // connection's previous content is replaced on every call.
    connection.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!connection.IsValid())
        return InstanceConnect::Failed;
    for (;;) {
        if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return InstanceConnect::Connected;
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
            return InstanceConnect::Busy;
        case ECONNREFUSED:
            return InstanceConnect::Refused;
        // ENOENT here means the entry vanished between inspection and connection.
        case ENOENT:
            return InstanceConnect::Missing;
        default:
            return InstanceConnect::Failed;
        }
    }
}

bool SendInstanceCode(const std::string& path, std::uint32_t code, uid_t owner, int attempts)
{
    UniqueSocket connection;
    for (int attempt = 0;; ++attempt) {
        std::string problem;
        // Each attempt inspects the path again, so an entry replaced or removed between retries
        // ends the send instead of being connected to.
        if (InspectInstanceEntry(path, owner, problem) != InstanceEntry::OwnSocket)
            return false;
        const InstanceConnect result = ConnectInstanceSocket(path, connection);
        if (result == InstanceConnect::Connected)
            break;
        if (result != InstanceConnect::Busy || attempt + 1 >= attempts)
            return false;
        // Nothing signals room in the server's queue: look again shortly.
        std::this_thread::sleep_for(kBusyPause);
    }
    const std::string record = EncodeInstanceRecord(code);
    std::size_t written = 0;
    // SendSome may take only part of the record; written advances by what was accepted, and on
    // would-block the loop waits up to kWriteLimitMs for room. Zero bytes sent, any other error,
    // or a wait that is not Ready gives up.
    while (written < record.size()) {
        const long sent = SendSome(connection.Get(), record.data() + written, record.size() - written);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && LastSocketError() == SocketError::WouldBlock
            && WaitWritable(connection.Get(), kWriteLimitMs) == WaitResult::Ready)
            continue;
        return false;
    }
    return true;
}

}  // namespace DarIdadod::Platform
