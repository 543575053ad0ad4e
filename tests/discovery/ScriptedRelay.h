#pragma once

// The relay server's side of a relay connection, scripted by a test: it
// accepts the PC's connection, reads its records and relayed frames, and
// writes whatever the test wants the PC to see.

#include "discovery/RelayRecord.h"
#include "support/TestPhone.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace DarIdadod::Test {

class RelayPeer {
public:
    explicit RelayPeer(Platform::SOCKET socket) : link_(socket) {}

    std::optional<std::string> ReadLine(int limitMs = 10000);
    bool WriteLine(const std::string& record) { return link_.SendRaw(record + "\n"); }

    // A "relay" record and the frame it announces; `announced` receives the
    // record's count.
    std::optional<ReceivedFrame> ReadRelayedFrame(std::size_t* announced = nullptr, int limitMs = 10000);

    // "relay,0,N" and the frame, as the guest's side sends it.
    bool SendFrameToHost(const std::string& json);

    TestPhone& Link() { return link_; }

private:
    TestPhone link_;
    Controller::RecordLineReader reader_;
};

class ScriptedRelay {
public:
    ScriptedRelay();

    std::uint16_t Port() const { return port_; }

    // The next connection of the PC, or nothing within the limit.
    std::unique_ptr<RelayPeer> Accept(int limitMs = 10000);

private:
    Platform::UniqueSocket listening_;
    std::uint16_t port_ = 0;
};

}  // namespace DarIdadod::Test
