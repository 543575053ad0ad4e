/*
 * Builds, splits, writes and reads the comma-separated line records of a relay connection. A
 * "relay" record goes out together with the frame it announces, and both share one deadline.
 * RecordLineReader reads its socket one byte at a time and keeps a partial line in pending_
 * between calls.
 */
#include "discovery/RelayRecord.h"

#include "session/Frame.h"

#include <chrono>

namespace DarIdadod::Controller {

using namespace Platform;

std::vector<std::string> SplitRecord(std::string_view line)
{
    // Empty pieces are skipped, so ",a,,b," yields {"a","b"}, and a trailing comma ends the loop
    // because the rest of the line is then empty.
    std::vector<std::string> pieces;
    while (!line.empty()) {
        const auto comma = line.find(',');
        const std::string_view piece = line.substr(0, comma);
        if (!piece.empty())
            pieces.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    return pieces;
}

std::string RelayRecordLine(std::size_t count)
{
    return std::string(RelayKeyword::Relay) + ",0," + std::to_string(count) + "\n";
}

bool WriteRecord(SOCKET socket, std::string_view record, int limitMs)
{
    std::string line(record);
    line += '\n';
    bool disconnected = false;
    int error = 0;
    const long length = static_cast<long>(line.size());
    // Success means every byte of the line, "\n" included, went out; the disconnected flag and
    // error code are thrown away.
    return SendAll(socket, line.data(), length, disconnected, error, limitMs) == length;
}

bool SendRelayedFrame(SOCKET socket, std::uint8_t type, std::string_view payload, int limitMs)
{
    // The deadline is fixed once, so the frame gets only the time the record line left over.
    const Deadline deadline = DeadlineAfter(limitMs);
    // The announced count covers the frame header as well as the payload, because the relay
    // carries the whole frame.
    const std::string record = RelayRecordLine(payload.size() + kFrameHeaderSize);
    bool disconnected = false;
    int error = 0;
    const long length = static_cast<long>(record.size());
    // The frame is written only when the whole record line went out.
    return SendAllBefore(socket, record.data(), length, disconnected, error, deadline) == length
        && SendFrameBefore(socket, type, payload, deadline);
}

RecordLineReader::Result RecordLineReader::Read(SOCKET socket, std::string& line, int limitMs)
{
    using Clock = std::chrono::steady_clock;
    // Characters are taken one at a time so that nothing after the "\n" is
    // consumed: the bytes of a frame may follow at once.
    int budget = limitMs;
    for (;;) {
        char character = 0;
        const long received = ReceiveSome(socket, &character, 1, true);
        if (received == 1) {
            if (character == '\n') {
                line = std::move(pending_);
                pending_.clear();
                return Result::Line;
            }
            // The length is checked before appending, so pending_ never exceeds 1023 characters; a
            // 1024th character without a newline gives TooLong.
            if (pending_.size() >= kMaxRecordLineLength)
                return Result::TooLong;
            pending_ += character;
            continue;
        }
        // A zero read means the peer closed; a failure other than WouldBlock also counts as
        // closed.
        if (received == 0 || LastSocketError() != SocketError::WouldBlock)
            return Result::Closed;
        if (limitMs > 0 && budget <= 0)
            return Result::Incomplete;
        const auto start = Clock::now();
        if (WaitReadable(socket, limitMs > 0 ? budget : -1) == WaitResult::Failed)
            return Result::Closed;
        if (limitMs > 0) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            // Each wait is charged at least 1 ms, so a 50 ms limit ends after at most 50 waits
            // even when the clock shows no time passing.
            budget -= std::max(1, static_cast<int>(waited.count()));
        }
    }
}

}  // namespace DarIdadod::Controller
