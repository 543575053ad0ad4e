#pragma once

// The player's end of mpv's JSON IPC: one connection, one JSON document per
// line each way. Commands carry a request id and their replies are matched
// by it; events that arrive while a reply is awaited are kept for the event
// loop. mpv is a peer like any other: a line longer than the limit ends the
// connection, a line that is not a JSON object is skipped, replies nobody
// waits for are dropped, and the queue of events is bounded.

#include "platform/UniqueFd.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Mpv {

struct MpvReply {
    bool answered = false;  // a reply came within the limit
    std::string error;      // mpv's "error" text: "success" when the command worked
    Json::Value data;       // its "data"; null when it had none

    bool Ok() const { return answered && error == "success"; }
};

struct MpvIpcLimits {
    // A playlist of a few thousand long names fits; a peer that sends more
    // without a line break is cut off.
    std::size_t maxLineBytes = 4u << 20;
    std::size_t maxQueuedEvents = 256;
    // mpv answers in milliseconds; a player that takes longer is stuck, and
    // the companion gives up on us after 5 s anyway.
    int replyLimitMs = 3000;
};

// The command line mpv reads for the arguments: {"command":[...],"request_id":n}
// and a line feed. Text that is not UTF-8 (a file name is any bytes) goes
// byte by byte as mpv's \xAB escapes, so no byte is lost or changed.
std::string EncodeMpvCommand(const Json::Value& arguments, std::int64_t requestId);

class MpvIpcClient {
public:
    explicit MpvIpcClient(Platform::UniqueFd connection, MpvIpcLimits limits = {});

    MpvIpcClient(const MpvIpcClient&) = delete;
    MpvIpcClient& operator=(const MpvIpcClient&) = delete;

    bool IsOpen() const { return connection_.IsValid(); }
    // The connection, for an event loop to watch; -1 once closed.
    int Fd() const { return connection_.Get(); }

    // Runs one command (an array: the name, then its arguments) and waits
    // for its reply within the limit.
    MpvReply Command(const Json::Value& arguments);
    // Sends all commands at once and waits for every reply: one round trip
    // for a whole state. The replies come in the order of the commands.
    std::vector<MpvReply> Commands(const std::vector<Json::Value>& commands);

    // Reads what has arrived without waiting. False once the connection has
    // ended or was closed for a fault.
    bool ReadAvailable();

    // The oldest event not taken yet.
    std::optional<Json::Value> NextEvent();
    // Events dropped because the queue was full.
    std::size_t DroppedEvents() const { return droppedEvents_; }

    void Close();

private:
    // Reads once, waiting at most `waitMs`; false when the connection ended.
    bool ReadOnce(int waitMs);
    void HandleLine(std::string_view line);

    Platform::UniqueFd connection_;
    const MpvIpcLimits limits_;
    std::string buffered_;  // the start of a line whose end has not come yet
    std::int64_t nextRequestId_ = 1;
    std::map<std::int64_t, MpvReply> replies_;  // replies of requests still awaited
    std::deque<Json::Value> events_;
    std::size_t droppedEvents_ = 0;
};

}  // namespace DarIdadod::Mpv
