/*
 * Carries out UDP discovery. Discover opens the socket, sends the text MakeFindMessage builds and
 * prints a "pc" line for each datagram that ParseAck accepts. Listen only prints every datagram as
 * it arrives. Both open the shared socket_ through Open and then pass datagrams to a callback in
 * ReceiveUntil. The loop stops at the deadline or when the callback returns false, and a count of
 * 0 never stops it early.
 */
#include "phone/DiscoveryClient.h"

#include "phone/PhoneMessages.h"
#include "platform/Diagnostics.h"
#include "session/RemoteMessage.h"

#include <algorithm>

namespace DarIdadod::Phone {

using Controller::RemoteMessage;
using namespace Platform;

namespace {

// Far more than any answer of the companion; a datagram cannot be longer.
constexpr std::size_t kDatagramBuffer = 65536;

// The difference is clamped at 0, so a deadline already past gives a zero wait and never a
// negative one, because -1 is the value that means no limit.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// With no NUL, find returns npos and substr keeps the whole text.
std::string_view UpToFirstNul(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

std::string MakeFindMessage(const FindRequest& request)
{
    RemoteMessage find;
    find.SetCommand("find");
    if (request.wantedUdid.empty()) {
        find.SetField("target", "host");
    } else {
        find.SetField("target", "udid");
        find.SetField("udid", request.wantedUdid);
    }
    if (request.replyPort != 0)
        find.SetField("port", std::to_string(request.replyPort));
    return find.Serialize();
}

std::optional<PcAnswer> ParseAck(std::string_view text, std::string_view senderAddress)
{
    RemoteMessage ack;
    if (!ack.Parse(UpToFirstNul(text)) || ack.Command() != "ack")
        return std::nullopt;
    PcAnswer answer;
    answer.address = senderAddress;
    answer.port = ack.GetField("port").value_or("");
    answer.udid = ack.GetField("udid").value_or("");
    answer.name = ack.GetField("name").value_or("");
    answer.platform = ack.GetField("platform").value_or("");
    // Name and platform may be empty; only a missing port or udid rejects the ack.
    if (answer.port.empty() || answer.udid.empty())
        return std::nullopt;
    return answer;
}

std::string FormatPcLine(const PcAnswer& answer)
{
    return OneLine("pc " + answer.address + " " + answer.port + " " + answer.udid + " " + answer.name);
}

std::string FormatDatagramLine(const Datagram& datagram)
{
    return "datagram " + datagram.address + " " + std::to_string(datagram.port) + " "
        + OneLine(UpToFirstNul(datagram.bytes));
}

PhoneExit CDiscoveryClient::Discover(const DiscoverOptions& options)
{
    if (!Open(options.find.replyPort))
        return PhoneExit::Failed;
    const std::string find = MakeFindMessage(options.find);
    int error = 0;
    if (!SendDatagram(socket_.Get(), options.address, options.port, find, error)) {
        output_.Error("cannot send \"find\" to " + options.address + ":" + std::to_string(options.port) + ": "
                      + SocketErrorText(error));
        return PhoneExit::Failed;
    }
    output_.Sent(find);

    int answers = 0;
    // A datagram that is not a usable ack returns true, so it neither counts nor ends the wait.
    ReceiveUntil(Clock::now() + std::chrono::milliseconds(options.waitMs), [&](const Datagram& datagram) {
        const std::optional<PcAnswer> answer = ParseAck(datagram.bytes, datagram.address);
        if (!answer) {
            if (DiagnosticsEnabled("phone"))
                DiagnosticLine("phone", "ignored " + FormatDatagramLine(datagram));
            return true;
        }
        output_.Line(FormatPcLine(*answer));
        ++answers;
        // With count 3, the third ack makes answers 3 and returns false, which ends ReceiveUntil
        // before the deadline.
        return options.count == 0 || answers < options.count;
    });
    // Only accepted acks are counted, so a wait that saw nothing but other datagrams still ends in
    // NoAnswer.
    if (answers == 0) {
        output_.Error("no PC answered within " + std::to_string(options.waitMs) + " ms");
        return PhoneExit::NoAnswer;
    }
    return PhoneExit::Ok;
}

PhoneExit CDiscoveryClient::Listen(const ListenOptions& options)
{
    if (!Open(options.port))
        return PhoneExit::Failed;
    // A waitMs of 0 leaves the deadline empty, and ReceiveUntil turns that into a limit of -1.
    std::optional<Clock::time_point> deadline;
    if (options.waitMs > 0)
        deadline = Clock::now() + std::chrono::milliseconds(options.waitMs);
    int received = 0;
    ReceiveUntil(deadline, [&](const Datagram& datagram) {
        output_.Line(FormatDatagramLine(datagram));
        ++received;
        return options.count == 0 || received < options.count;
    });
    // Unlike Discover, Listen reports Ok whether or not any datagram arrived.
    return PhoneExit::Ok;
}

bool CDiscoveryClient::Open(std::uint16_t port)
{
    int error = 0;
    socket_ = OpenDatagramSocket(port, error);
    if (!socket_.IsValid()) {
        output_.Error("cannot open a UDP socket at port " + std::to_string(port) + ": " + SocketErrorText(error));
        return false;
    }
    return true;
}

void CDiscoveryClient::ReceiveUntil(std::optional<Clock::time_point> deadline,
                                    const std::function<bool(const Datagram&)>& take)
{
    Datagram datagram;
    for (;;) {
        // The remaining time is worked out again on every pass, so a stream of datagrams cannot
        // stretch the overall deadline.
        const int limitMs = deadline ? RemainingMs(*deadline) : -1;
        // Any result other than Ready, a timeout included, ends the receiving.
        if (WaitReadable(socket_.Get(), limitMs) != WaitResult::Ready)
            return;
        // Takes every datagram already queued until ReceiveDatagram returns false, then waits
        // again; the one Datagram object is reused for each.
        while (ReceiveDatagram(socket_.Get(), kDatagramBuffer, datagram)) {
            if (!take(datagram))
                return;
        }
    }
}

}  // namespace DarIdadod::Phone
