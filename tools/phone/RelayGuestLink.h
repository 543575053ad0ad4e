#pragma once

// The phone's end of a relay connection: it trades a pairing key for a
// ticket at the API server, logs in at the relay as a guest, and then sends
// and receives frames wrapped in "relay" records. Used by the phone
// simulator and by tests.

#include "discovery/RelayRecord.h"
#include "platform/Socket.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Phone {

class CRelayGuestLink {
public:
    enum class Result { Connected, UnknownKey, NoRelay, Refused };

    // `apiBaseUrl` such as "http://127.0.0.1:8080"; `pincode` as the user reads it.
    Result Connect(const std::string& apiBaseUrl, const std::string& pincode, int limitMs = 5000);

    // What the relay answered to "loginguest" (0 when admitted).
    int LoginCode() const { return loginCode_; }

    bool SendFrame(std::uint8_t type, const std::string& payload);

    // The next relayed unit: one frame, and for a file chunk the raw bytes
    // that the record announces after the frame.
    struct Unit {
        std::uint8_t type = 0;
        std::string payload;
        std::string raw;
    };
    std::optional<Unit> Receive(int limitMs);

    Platform::SOCKET Socket() const { return socket_.Get(); }
    // Hands the connection over; nothing must be buffered in this link then,
    // and nothing is: records are read one character at a time.
    Platform::UniqueSocket TakeSocket() { return std::move(socket_); }
    void Close() { socket_.Reset(); }

private:
    Platform::UniqueSocket socket_;
    Controller::RecordLineReader reader_;
    int loginCode_ = -1;
};

}  // namespace DarIdadod::Phone
