/*
 * Runs one phone session against a PC. Run connects directly or through the relay, then logs in,
 * then converses, and stops at the first step that does not return Ok. LogIn records each message
 * that expects a reply in unanswered_ and matches every "login" reply to the oldest entry. It
 * supplies authorisation codes first from the request and then from typed lines. ReceiveOne reads
 * one frame, through the relay's records when relayed_ is set, prints it, answers pings and takes
 * the raw bytes that follow a "bin". Wait watches the socket and, when asked, the input too.
 */
#include "phone/PhoneSession.h"

#include "phone/RelayGuestLink.h"

#include "platform/ClientSockets.h"
#include "session/Frame.h"

#include <algorithm>

namespace DarIdadod::Phone {

using namespace Controller;
using namespace Platform;

namespace {

// Drops leading and trailing spaces and tabs; a line of only blanks gives an empty string, which
// callers skip.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // find_last_not_of cannot return npos here, since a non-blank character exists; "  ab " gives
    // substr(2, 2), which is "ab".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ResultText(const LoginReply& reply)
{
    return std::to_string(reply.code) + " " + reply.message;
}

}  // namespace

CPhoneSession::CPhoneSession(CPhoneOutput& output, LineInput& input, SessionSettings settings)
    : output_(output), input_(input), settings_(std::move(settings))
{
}

PhoneExit CPhoneSession::Run(const std::string& host, std::uint16_t port, const LoginRequest& request,
                             const ConversationOptions& options)
{
    // An empty pairing key means a direct TCP connection; any other key goes through the API
    // server and its relay.
    PhoneExit result = settings_.pairingKey.empty() ? Connect(host, port)
                                                    : ConnectViaRelay(settings_.relayApi, settings_.pairingKey);
    if (result == PhoneExit::Ok)
        result = LogIn(request);
    if (result == PhoneExit::Ok)
        result = Converse(options);
    return result;
}

PhoneExit CPhoneSession::Connect(const std::string& host, std::uint16_t port)
{
    const std::string target = host + ":" + std::to_string(port);
    // An empty result from ResolveIPv4 is taken to mean an unknown host.
    const std::string address = ResolveIPv4(host);
    if (address.empty()) {
        output_.Error("cannot connect to " + target + ": unknown host");
        return PhoneExit::ConnectFailed;
    }
    int error = 0;
    socket_ = ConnectTcp(address, port, settings_.timeoutMs, error);
    if (!socket_.IsValid()) {
        output_.Error("cannot connect to " + target + ": " + SocketErrorText(error));
        return PhoneExit::ConnectFailed;
    }
    return PhoneExit::Ok;
}

PhoneExit CPhoneSession::ConnectViaRelay(const std::string& apiBaseUrl, const std::string& pairingKey)
{
    CRelayGuestLink link;
    switch (link.Connect(apiBaseUrl, pairingKey, settings_.timeoutMs)) {
    case CRelayGuestLink::Result::Connected:
        break;
    case CRelayGuestLink::Result::UnknownKey:
        output_.Error("the pairing key " + pairingKey + " is not valid (ask the PC for a new one)");
        return PhoneExit::ConnectFailed;
    case CRelayGuestLink::Result::NoRelay:
        output_.Error("cannot reach the API server " + apiBaseUrl + " or its relay");
        return PhoneExit::ConnectFailed;
    case CRelayGuestLink::Result::Refused:
        // Codes 2 and 3 get an explanation; any other code is printed on its own.
        output_.Error("the relay refused the phone (code " + std::to_string(link.LoginCode())
                      + (link.LoginCode() == 2 ? ": the PC is offline" : link.LoginCode() == 3 ? ": the PC is busy" : "")
                      + ")");
        return PhoneExit::Refused;
    }
    // The socket is taken over from the link, and relayed_ makes every later Send and ReceiveOne
    // use the relay's framing.
    socket_ = link.TakeSocket();
    relayed_ = true;
    output_.Line("connected through the relay");
    return PhoneExit::Ok;
}

// Reads relay record lines and skips each one until a record's first piece is the Relay keyword.
// On failure, closed is set true only when the stream ended; it is false for any other result of
// Read.
bool CPhoneSession::SkipToRelayedFrame(bool& closed)
{
    for (;;) {
        std::string line;
        const auto result = relayRecords_.Read(socket_.Get(), line, settings_.timeoutMs);
        if (result != Controller::RecordLineReader::Result::Line) {
            closed = result == Controller::RecordLineReader::Result::Closed;
            return false;
        }
        const auto pieces = Controller::SplitRecord(line);
        if (!pieces.empty() && pieces.front() == Controller::RelayKeyword::Relay)
            return true;
    }
}

PhoneExit CPhoneSession::LogIn(const LoginRequest& request)
{
    // A restore code turns the login into a "recon" for the same udid.
    const bool reconnecting = !request.restoreCode.empty();
    const bool sent = reconnecting ? SendAsking(MakeReconMessage(request.restoreCode, request.identity.udid), Asked::Recon)
                                   : SendAsking(MakeLoginMessage(request.identity), Asked::Login);
    if (!sent)
        return PhoneExit::ConnectionLost;

    // A value of -1 means no code has been asked for yet, so awaitingCode stays false.
    int lastCode = -1;  // the last result code that asked for an authorisation code
    auto deadline = Clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
    for (;;) {
        // The person at the PC may take as long as they like to read the
        // code; only the PC's replies are timed.
        const bool awaitingCode = lastCode >= 0 && unanswered_.empty();
        // A code is supplied only when no sent message is still waiting for its reply.
        if (awaitingCode) {
            switch (SupplyCode(request, lastCode)) {
            case CodeStep::Sent:
                // Each code sent starts the reply timer afresh.
                deadline = Clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
                continue;
            case CodeStep::NothingLeft:
                return PhoneExit::Refused;
            case CodeStep::Lost:
                return PhoneExit::ConnectionLost;
            case CodeStep::AwaitInput:
                break;
            }
        }
        // While a code is awaited there is no deadline and typed input is watched as well;
        // otherwise only the socket is watched, and only until the deadline.
        const Woken woken = Wait(awaitingCode, awaitingCode ? std::nullopt : std::optional(deadline));
        if (woken == Woken::TimedOut) {
            output_.Error("no reply from the PC within " + std::to_string(settings_.timeoutMs) + " ms");
            return PhoneExit::TimedOut;
        }
        // Input woke the wait, so the loop goes back and SupplyCode reads the lines just filled.
        if (woken == Woken::Input)
            continue;

        RemoteMessage message;
        if (ReceiveOne(message) != Arrival::Message) {
            output_.Error("the connection ended before the login completed");
            return PhoneExit::ConnectionLost;
        }
        // A reply other than a "login" reply does not end the login; ReceiveOne has already
        // printed it and answered any ping.
        if (const std::optional<LoginReply> reply = ParseLoginReply(message)) {
            if (const std::optional<PhoneExit> end = FollowLoginReply(*reply, lastCode))
                return *end;
        }
    }
}

std::optional<PhoneExit> CPhoneSession::FollowLoginReply(const LoginReply& reply, int& lastCode)
{
    // Replies are matched to requests in the order they were sent; a reply with nothing
    // outstanding counts as an answer to Other.
    const Asked asked = unanswered_.empty() ? Asked::Other : unanswered_.front();
    if (!unanswered_.empty())
        unanswered_.pop_front();

    const bool askedToLogIn = asked == Asked::Login || asked == Asked::Recon;
    // NeedAuth and AuthFail keep the login going by recording the code, which tells SupplyCode
    // which prompt and error wording to use.
    switch (reply.code) {
    case kLoginOk:
        return PhoneExit::Ok;
    case kLoginNeedAuth:
    case kLoginAuthFail:
        lastCode = reply.code;
        return std::nullopt;
    case kLoginInvalidRequest:
        // Refuses a "recon"; during the code wait it only turns away a
        // message that was not "auth", and the wait goes on.
        if (!askedToLogIn) {
            lastCode = reply.code;
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    // Every other code ends the login as refused, and so does InvalidRequest when it answers
    // "login" or "recon".
    output_.Error((asked == Asked::Recon ? "reconnect refused: " : "login refused: ") + ResultText(reply));
    return PhoneExit::Refused;
}

CPhoneSession::CodeStep CPhoneSession::SupplyCode(const LoginRequest& request, int lastCode)
{
    // Codes from the request are used in order, one each time a code is wanted; nextCode_
    // persists, so a refused code is never sent twice.
    if (nextCode_ < request.codes.size())
        return SendAsking(MakeAuthMessage(request.codes[nextCode_++]), Asked::Auth) ? CodeStep::Sent : CodeStep::Lost;

    // Reads every complete line already buffered, passing over blank ones.
    while (const std::optional<std::string> line = input_.NextLine()) {
        const std::string text = Trimmed(*line);
        if (text.empty())
            continue;
        prompted_ = false;
        // A line that does not start with '{' is taken to be the code itself.
        if (text.front() != '{')
            return SendAsking(MakeAuthMessage(text), Asked::Auth) ? CodeStep::Sent : CodeStep::Lost;
        // A message other than "auth" while the PC waits for the code.
        if (settings_.raw && !CompactJsonMessage(text)) {
            // The PC reads no message in it, so no answer is awaited.
            if (!Send(OutgoingMessage(text, true).value_or("")))
                return CodeStep::Lost;
            // Nothing was added to unanswered_, so the loop moves on to the next line.
            continue;
        }
        // Valid JSON is sent as a message that expects a reply, so the code wait pauses until that
        // reply comes.
        if (const std::optional<std::string> json = CompactJsonMessage(text))
            return SendAsking(*json, Asked::Other) ? CodeStep::Sent : CodeStep::Lost;
        // In non-raw mode invalid JSON is only reported, and the loop reads on.
        output_.Error("not JSON, not sent: " + text);
    }

    // AuthFail means a code was tried and refused, which selects the wording below.
    const bool refused = lastCode == kLoginAuthFail;
    // Once the input has ended with no code left, the login cannot go on.
    if (input_.Ended()) {
        output_.Error(refused ? "the authorisation code was refused and no other code is left to try"
                              : "the PC asks for the authorisation code: give --code or type it");
        return CodeStep::NothingLeft;
    }
    // prompted_ limits the prompt to once per wait and is cleared whenever a line is read; the
    // prompt appears only on a terminal.
    if (!prompted_ && input_.IsTerminal()) {
        output_.Prompt(refused ? "Wrong code. Authorisation code: " : "Authorisation code (shown on the PC): ");
        prompted_ = true;
    }
    return CodeStep::AwaitInput;
}

PhoneExit CPhoneSession::Converse(const ConversationOptions& options)
{
    // The preset messages go out first, as given and without any JSON check.
    for (const std::string& text : options.messages)
        Send(text);

    // Reading stops once the input has ended, and from then on a deadline applies.
    bool reading = options.interactive;
    if (reading && input_.IsTerminal())
        output_.Prompt("Type one JSON message per line; end the input (Ctrl+D) to leave.\n");
    std::optional<Clock::time_point> deadline;
    for (;;) {
        if (reading) {
            while (const std::optional<std::string> line = input_.NextLine())
                SendTyped(*line);
            reading = !input_.Ended();
        }
        // The deadline is set once, when reading stops, so replies that keep arriving cannot
        // extend it. With waitMs 2000 the session ends 2000 ms after the input ends, or after the
        // preset messages when the run is not interactive.
        if (!reading && !deadline)
            deadline = Clock::now() + std::chrono::milliseconds(options.waitMs);

        // While the input is being read there is no deadline, so the session lasts as long as the
        // input.
        const Woken woken = Wait(reading, deadline);
        if (woken == Woken::TimedOut)
            return PhoneExit::Ok;
        if (woken == Woken::Input)
            continue;

        RemoteMessage message;
        switch (ReceiveOne(message)) {
        case Arrival::Closed:
            return PhoneExit::Ok;
        case Arrival::Broken:
            return PhoneExit::ConnectionLost;
        case Arrival::Message:
            // With autoClose set, a "disconnect" closes the socket and ends the session with Ok;
            // otherwise it has only been printed.
            if (message.Command() == "disconnect" && settings_.autoClose) {
                socket_.Reset();
                return PhoneExit::Ok;
            }
            break;
        }
    }
}

bool CPhoneSession::Send(const std::string& text)
{
    // Both paths send the text as a JSON frame; the relayed one wraps it for the relay.
    const bool sent = relayed_ ? SendRelayedFrame(socket_.Get(), kFrameTypeJson, text)
                               : SendFrame(socket_.Get(), kFrameTypeJson, text);
    if (!sent) {
        output_.Error("cannot send, the connection is lost: " + OneLine(text));
        return false;
    }
    output_.Sent(text);
    return true;
}

bool CPhoneSession::SendAsking(const std::string& text, Asked asked)
{
    if (!Send(text))
        return false;
    // Only a message that was actually sent is recorded as awaiting an answer.
    unanswered_.push_back(asked);
    return true;
}

void CPhoneSession::SendTyped(const std::string& line)
{
    const std::string text = Trimmed(line);
    if (text.empty())
        return;
    // Raw mode sends any text; otherwise text that is not JSON is refused.
    if (const std::optional<std::string> json = OutgoingMessage(text, settings_.raw))
        Send(*json);
    else
        output_.Error("not JSON, not sent: " + text);
}

CPhoneSession::Woken CPhoneSession::Wait(bool withInput, std::optional<Clock::time_point> deadline)
{
    int limitMs = -1;
    if (deadline) {
        // A deadline already past gives 0, a wait that returns at once; no deadline keeps -1.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        limitMs = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    // A second handle of -1 leaves the input out when it is not wanted or has ended.
    const int handles[] = {socket_.Get(), withInput && !input_.Ended() ? input_.Handle() : -1};
    std::vector<bool> ready;
    // A false return is treated as a timeout.
    if (!WaitReadableAny(handles, limitMs, ready))
        return Woken::TimedOut;
    // Ready input is buffered at once. When both handles are ready the socket is reported, and the
    // buffered lines are read on a later pass.
    if (ready[1])
        input_.Fill();
    return ready[0] ? Woken::Socket : Woken::Input;
}

CPhoneSession::Arrival CPhoneSession::ReceiveOne(RemoteMessage& message)
{
    bool disconnected = false;
    std::uint8_t type = 0;
    std::vector<char> payload;
    // Through the relay each frame follows a Relay record, so that record is found first.
    if (relayed_ && !SkipToRelayedFrame(disconnected)) {
        if (disconnected) {
            output_.Line("closed");
            return Arrival::Closed;
        }
        output_.Error("the relay sent something that is not a record; the stream cannot go on");
        return Arrival::Broken;
    }
    if (!ReceiveFrame(socket_.Get(), disconnected, type, payload, settings_.timeoutMs)) {
        if (disconnected) {
            output_.Line("closed");
            return Arrival::Closed;
        }
        output_.Error("the PC sent a frame that cannot be read; the stream cannot go on");
        return Arrival::Broken;
    }
    // Frames of any other type are reported by type and a length, and are not parsed.
    if (type != kFrameTypeJson) {
        output_.Line("frame " + std::to_string(type) + " " + std::to_string(payload.size() - 1));
        return Arrival::Message;
    }
    const std::string text = PayloadText(payload);
    output_.Received(text);
    // A text that does not parse has been printed and is still returned as a message.
    if (!message.Parse(text))
        return Arrival::Message;
    if (message.Command() == "ping" && settings_.autoPong)
        Send(MakePongMessage(message));
    // The raw bytes of a "bin" follow its frame on the stream and must be read before the next
    // frame; if they cannot be, the stream is broken.
    if (message.Command() == "bin" && !TakeBinBytes(message))
        return Arrival::Broken;
    return Arrival::Message;
}

bool CPhoneSession::TakeBinBytes(const RemoteMessage& message)
{
    const std::optional<BinChunk> chunk = ParseBinChunk(message);
    if (!chunk) {
        output_.Error("a \"bin\" without a usable byte range; its bytes cannot be told from what follows");
        return false;
    }
    // ReceiveWithTimeout leaves the number of bytes received in length, so anything short of
    // Length() fails.
    std::string bytes(chunk->Length(), '\0');
    long length = static_cast<long>(bytes.size());
    bool disconnected = false;
    ReceiveWithTimeout(socket_.Get(), bytes.data(), length, disconnected, settings_.timeoutMs);
    if (length != static_cast<long>(bytes.size())) {
        output_.Error("the bytes of a \"bin\" chunk did not arrive");
        return false;
    }
    // Without a bin folder the bytes are read and dropped, which still keeps the stream in step.
    if (settings_.binFolder.empty())
        return true;
    const CBinFolder folder(settings_.binFolder);
    std::string error;
    // A failed write is reported but does not break the session. "saved" is printed once the chunk
    // that ends at the file's last byte is stored, for example end 99 of total 100.
    if (!folder.Store(*chunk, bytes, error))
        output_.Error(error);
    else if (chunk->end + 1 == chunk->total)
        output_.Line("saved " + folder.PathFor(chunk->binid));
    return true;
}

}  // namespace DarIdadod::Phone
