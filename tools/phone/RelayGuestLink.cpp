/*
 * Connects the phone to a PC through the relay and then carries frames over that connection.
 * Connect asks the API server over HTTP for the relay's ip, port and a ticket. It then opens TCP
 * to the relay and logs in as a guest with the ticket; the code in the relay's reply decides
 * between Connected and Refused. Once connected, SendFrame sends frames in relay records, and
 * Receive reads records through reader_, skipping any that are not "relay" records.
 */
#include "phone/RelayGuestLink.h"

#include "discovery/RelayGuestProtocol.h"
#include "online/HttpClient.h"
#include "online/XmlAnswer.h"
#include "platform/ClientSockets.h"
#include "session/Frame.h"

#include <cstdlib>

namespace DarIdadod::Phone {

using namespace Controller;

CRelayGuestLink::Result CRelayGuestLink::Connect(const std::string& apiBaseUrl, const std::string& pincode, int limitMs)
{
    int status = 0;
    const std::string body = Online::HttpGet(apiBaseUrl + "/remote/guestRelay.php?pincode=" + pincode, status, limitMs);
    Online::XmlAnswer answer;
    // A status of 0 means no HTTP answer came at all, so the result is NoRelay. Any other status
    // than 200, or a body that does not parse, is taken as an unknown key.
    if (status != 200 || !answer.Parse(body, "root"))
        return status == 0 ? Result::NoRelay : Result::UnknownKey;
    const auto ip = answer.NonEmptyChild("ip");
    const auto port = answer.NonEmptyChild("port");
    const auto ticket = answer.NonEmptyChild("ticket");
    if (!ip || !port || !ticket)
        return Result::UnknownKey;

    int error = 0;
    socket_ = Platform::ConnectTcp(*ip, static_cast<std::uint16_t>(std::atoi(port->c_str())), limitMs, error);
    if (!socket_.IsValid() || !WriteRecord(socket_.Get(), std::string(GuestKeyword::LoginGuest) + ",0," + *ticket))
        return Result::NoRelay;
    std::string line;
    if (reader_.Read(socket_.Get(), line, limitMs) != RecordLineReader::Result::Line)
        return Result::NoRelay;
    const auto pieces = SplitRecord(line);
    // The login code is the reply's third field. A reply with fewer fields sets -1, which counts
    // as Refused.
    loginCode_ = pieces.size() >= 3 ? std::atoi(pieces[2].c_str()) : -1;
    return loginCode_ == 0 ? Result::Connected : Result::Refused;
}

bool CRelayGuestLink::SendFrame(std::uint8_t type, const std::string& payload)
{
    return SendRelayedFrame(socket_.Get(), type, payload);
}

std::optional<CRelayGuestLink::Unit> CRelayGuestLink::Receive(int limitMs)
{
    for (;;) {
        std::string line;
        if (reader_.Read(socket_.Get(), line, limitMs) != RecordLineReader::Result::Line)
            return std::nullopt;
        const auto pieces = SplitRecord(line);
        if (pieces.size() < 3 || pieces[0] != RelayKeyword::Relay)
            continue;
        const std::size_t announced = std::strtoull(pieces[2].c_str(), nullptr, 10);
        Unit unit;
        bool disconnected = false;
        std::vector<char> payload;
        if (!ReceiveFrame(socket_.Get(), disconnected, unit.type, payload, limitMs))
            return std::nullopt;
        unit.payload = PayloadText(payload);
        // Bytes the record announces beyond the frame itself are a file chunk's raw data. For
        // example, an announced 1000 with a 40-byte frame leaves 960 raw bytes to read.
        const std::size_t frameBytes = payload.size() - 1 + kFrameHeaderSize;
        if (announced > frameBytes) {
            unit.raw.assign(announced - frameBytes, '\0');
            long length = static_cast<long>(unit.raw.size());
            // ReceiveWithTimeout lowers length to the count it got. A short read gives nullopt
            // rather than a partial unit.
            ReceiveWithTimeout(socket_.Get(), unit.raw.data(), length, disconnected, limitMs);
            if (length != static_cast<long>(unit.raw.size()))
                return std::nullopt;
        }
        return unit;
    }
}

}  // namespace DarIdadod::Phone
