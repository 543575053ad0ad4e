/*
 * Plays the relay server for the tests: ScriptedRelay listens on loopback and hands each accepted
 * connection to a RelayPeer. A RelayPeer reads records with a line reader over its TestPhone link,
 * reads frames announced by "relay,0,N" records, and writes records and relayed frames.
 */
#include "ScriptedRelay.h"

#include "support/LoopbackListener.h"

#include "session/Frame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {

using namespace Platform;

std::optional<std::string> RelayPeer::ReadLine(int limitMs)
{
    std::string line;
    // Anything but a full line within the limit, such as a timeout or a closed link, gives
    // nothing.
    if (reader_.Read(link_.Socket(), line, limitMs) != Controller::RecordLineReader::Result::Line)
        return std::nullopt;
    return line;
}

std::optional<ReceivedFrame> RelayPeer::ReadRelayedFrame(std::size_t* announced, int limitMs)
{
    const auto line = ReadLine(limitMs);
    if (!line)
        return std::nullopt;
    const auto pieces = Controller::SplitRecord(*line);
    // Only a record with exactly the three pieces relay, 0 and a count announces a frame here.
    if (pieces.size() != 3 || pieces[0] != "relay" || pieces[1] != "0")
        return std::nullopt;
    if (announced)
        *announced = std::stoul(pieces[2]);
    return link_.ReadFrame(limitMs);
}

bool RelayPeer::SendFrameToHost(const std::string& json)
{
    return Controller::SendRelayedFrame(link_.Socket(), 1, json);
}

ScriptedRelay::ScriptedRelay()
{
    // In the body: port_ is initialised after listening_.
    listening_ = ListenOnLoopback(port_);
}

std::unique_ptr<RelayPeer> ScriptedRelay::Accept(int limitMs)
{
    // Waiting first keeps accept from blocking past the limit when the PC never connects.
    if (WaitReadable(listening_.Get(), limitMs) != WaitResult::Ready)
        return nullptr;
    // SOCK_CLOEXEC keeps the accepted socket out of any process the tests start.
    const SOCKET connection = ::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (!IsValidSocket(connection))
        return nullptr;
    return std::make_unique<RelayPeer>(connection);
}

}  // namespace DarIdadod::Test
