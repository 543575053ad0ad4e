/*
 * Speaks mpv's JSON IPC, one line per document, over a non-blocking socket. Commands gives every
 * command its own request id and writes them all at once under one deadline. It then calls
 * ReadOnce until each of those ids is answered in replies_ or time runs out; ReadAvailable drains
 * whatever has arrived, for the event loop. ReadOnce cuts buffered_ into lines, and HandleLine
 * queues events and fills awaited replies by request id. Strings are serialised by hand in
 * AppendQuoted so that non-UTF-8 bytes can go out as mpv's byte escapes.
 */
#include "MpvIpcClient.h"

#include "platform/Files.h"
#include "platform/JsonText.h"
#include "platform/Text.h"

#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DarIdadod::Mpv {

namespace {

using Clock = std::chrono::steady_clock;

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
            ++at;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
            ++at;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
        } else {
            // A whole well-formed character goes as it is; a byte that
            // starts none goes as a byte escape.
            std::size_t next = at;
            bool wellFormed = true;
            Platform::DecodeUtf8(text, next, wellFormed);
            // If the bytes from at to next form a character, they are copied as one unit.
            // Otherwise only the byte at at is escaped and the scan resumes at the following byte,
            // so a broken sequence does not swallow good bytes after it.
            if (wellFormed) {
                out.append(text.substr(at, next - at));
                at = next;
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                out += escape;
                ++at;
            }
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        AppendQuoted(out, std::string_view(begin, static_cast<std::size_t>(end - begin)));
        break;
    }
    case Json::intValue:
        out += std::to_string(value.asInt64());
        break;
    case Json::uintValue:
        out += std::to_string(value.asUInt64());
        break;
    case Json::realValue: {
        const double number = value.asDouble();
        char text[32];
        // %.17g keeps enough digits for a double to read back unchanged. NaN and infinity, which
        // JSON cannot carry, go as 0.
        std::snprintf(text, sizeof text, "%.17g", std::isfinite(number) ? number : 0.0);
        out += text;
        break;
    }
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        break;
    case Json::arrayValue:
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendValue(out, value[i]);
        }
        out += ']';
        break;
    case Json::objectValue: {
        out += '{';
        bool first = true;
        for (const std::string& name : value.getMemberNames()) {
            if (!first)
                out += ',';
            first = false;
            AppendQuoted(out, name);
            out += ':';
            AppendValue(out, value[name]);
        }
        out += '}';
        break;
    }
    case Json::nullValue:
        out += "null";
        break;
    }
}

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The result is clamped at 0, so a passed deadline gives a zero wait and never a negative poll
    // timeout, which would block without limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Writes all bytes within the limit; false when the peer does not take them.
bool WriteWithin(int fd, std::string_view bytes, Clock::time_point deadline)
{
    while (!bytes.empty()) {
        // A peer that has gone must not end us with SIGPIPE.
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // When the socket buffer is full, the write waits for room until the deadline. A zero
        // write, any other error, or no room in time all give false.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd entry{fd, POLLOUT, 0};
            const int left = MillisecondsLeft(deadline);
            if (left > 0 && ::poll(&entry, 1, left) > 0 && (entry.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

}  // namespace

std::string EncodeMpvCommand(const Json::Value& arguments, std::int64_t requestId)
{
    // For example, ["get_property","pause"] with id 7 gives
    // {"command":["get_property","pause"],"request_id":7} followed by a line feed.
    std::string line = "{\"command\":";
    AppendValue(line, arguments);
    line += ",\"request_id\":" + std::to_string(requestId) + "}\n";
    return line;
}

MpvIpcClient::MpvIpcClient(Platform::UniqueFd connection, MpvIpcLimits limits)
    : connection_(std::move(connection)), limits_(limits)
{
    if (connection_.IsValid()) {
        const int flags = ::fcntl(connection_.Get(), F_GETFL);
        ::fcntl(connection_.Get(), F_SETFL, flags | O_NONBLOCK);
    }
}

MpvReply MpvIpcClient::Command(const Json::Value& arguments)
{
    return Commands({arguments}).front();
}

std::vector<MpvReply> MpvIpcClient::Commands(const std::vector<Json::Value>& commands)
{
    // A single deadline covers writing all commands and reading all their replies, so a batch
    // waits at most replyLimitMs in total.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.replyLimitMs);
    std::vector<std::int64_t> ids;
    std::string lines;
    for (const Json::Value& arguments : commands) {
        ids.push_back(nextRequestId_++);
        replies_[ids.back()] = MpvReply{};
        lines += EncodeMpvCommand(arguments, ids.back());
    }
    auto waiting = [&] {
        for (std::int64_t id : ids) {
            if (!replies_[id].answered)
                return true;
        }
        return false;
    };
    // A failed or timed-out write closes the connection. The loop below then does not run, and
    // every reply comes back unanswered, so Ok() is false.
    if (IsOpen() && !WriteWithin(connection_.Get(), lines, deadline))
        Close();
    while (IsOpen() && waiting()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0 || !ReadOnce(left))
            break;
    }
    std::vector<MpvReply> replies;
    for (std::int64_t id : ids) {
        replies.push_back(std::move(replies_[id]));
        // A reply that comes after we gave up finds no one and is dropped.
        replies_.erase(id);
    }
    return replies;
}

bool MpvIpcClient::ReadAvailable()
{
    while (IsOpen()) {
        pollfd entry{connection_.Get(), POLLIN, 0};
        // The poll uses a zero timeout, so this stops as soon as nothing more is waiting and the
        // event loop never blocks here.
        if (::poll(&entry, 1, 0) <= 0)
            break;
        if (!ReadOnce(0))
            break;
    }
    return IsOpen();
}

bool MpvIpcClient::ReadOnce(int waitMs)
{
    pollfd entry{connection_.Get(), POLLIN, 0};
    const int ready = ::poll(&entry, 1, waitMs);
    if (ready < 0 && errno == EINTR)
        return true;
    if (ready <= 0)
        return ready == 0;
    char chunk[65536];
    const ssize_t received = ::read(connection_.Get(), chunk, sizeof chunk);
    if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    // A read of 0 means the peer closed, and that or any other error ends the connection.
    if (received <= 0) {
        Close();
        return false;
    }
    buffered_.append(chunk, static_cast<std::size_t>(received));
    std::size_t start = 0;
    // Each complete line is handled in place, and start ends just past the last line feed. The
    // erase below then keeps only the unfinished tail: "{..}\n{.." leaves "{..".
    for (std::size_t end; (end = buffered_.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end - start > limits_.maxLineBytes) {
            Close();
            return false;
        }
        HandleLine(std::string_view(buffered_).substr(start, end - start));
    }
    buffered_.erase(0, start);
    // The tail is checked too, so a peer that keeps sending without a line feed is cut off rather
    // than filling memory.
    if (buffered_.size() > limits_.maxLineBytes) {
        Close();
        return false;
    }
    return true;
}

void MpvIpcClient::HandleLine(std::string_view line)
{
    Json::Value document;
    if (!Platform::ParseJson(line, document) || !document.isObject())
        return;
    if (document["event"].isString()) {
        // When the queue is full, the oldest event is dropped and counted, so the newest events
        // are always kept.
        if (events_.size() >= limits_.maxQueuedEvents) {
            events_.pop_front();
            ++droppedEvents_;
        }
        events_.push_back(std::move(document));
        return;
    }
    const Json::Value& id = document["request_id"];
    if (!id.isInt64())
        return;
    const auto awaited = replies_.find(id.asInt64());
    // A reply to an id nobody awaits, or a second reply for the same id, is ignored.
    if (awaited == replies_.end() || awaited->second.answered)
        return;
    MpvReply& reply = awaited->second;
    reply.answered = true;
    reply.error = document["error"].isString() ? document["error"].asString() : "malformed reply";
    reply.data = document["data"];
}

std::optional<Json::Value> MpvIpcClient::NextEvent()
{
    if (events_.empty())
        return std::nullopt;
    Json::Value event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void MpvIpcClient::Close()
{
    connection_.Reset();
    buffered_.clear();
}

}  // namespace DarIdadod::Mpv
