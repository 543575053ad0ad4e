#pragma once

// One phone's session with a PC: connect, log in (or reconnect) and then
// talk. Everything sent and received is printed; pings of the PC are
// answered and a "disconnect" of the PC is honoured the way a phone does.
// Authorisation codes come from the command line first and then, one per
// line, from the input; lines typed after admission are sent as messages.

#include "phone/BinFolder.h"
#include "phone/PhoneExit.h"
#include "phone/PhoneMessages.h"
#include "discovery/RelayRecord.h"
#include "phone/PhoneOutput.h"
#include "platform/LineInput.h"
#include "platform/Socket.h"
#include "session/RemoteMessage.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Phone {

inline constexpr std::uint16_t kDefaultSessionPort = 16000;

struct SessionSettings {
    int timeoutMs = 10000;   // for the connection and for each awaited reply
    bool autoPong = true;    // answer the PC's "ping"
    bool autoClose = true;   // close the connection when the PC sends "disconnect"
    bool raw = false;        // typed messages go out as they stand, JSON or not
    std::string binFolder;   // where files sent in "bin" chunks are kept; empty: nowhere
    // Reach the PC through the relay instead: the API server's base URL and
    // the pairing key the PC showed. Used when the key is set.
    std::string relayApi;
    std::string pairingKey;
};

struct LoginRequest {
    PhoneIdentity identity;
    std::string restoreCode;         // when set, "recon" instead of "login"
    std::vector<std::string> codes;  // authorisation codes to try, in order, before asking
};

struct ConversationOptions {
    std::vector<std::string> messages;  // compact JSON texts sent once admitted
    int waitMs = 1000;                  // how long to keep listening (after the input ended, when interactive)
    bool interactive = false;           // send each input line as a message
};

class CPhoneSession {
public:
    CPhoneSession(CPhoneOutput& output, Platform::LineInput& input, SessionSettings settings);

    // The whole session: Connect, LogIn, Converse; the first failure ends it.
    PhoneExit Run(const std::string& host, std::uint16_t port, const LoginRequest& request,
                  const ConversationOptions& options);

    PhoneExit Connect(const std::string& host, std::uint16_t port);

    // Trades the pairing key for a ticket and logs in at the relay as a
    // guest; from then on every frame travels in "relay" records.
    PhoneExit ConnectViaRelay(const std::string& apiBaseUrl, const std::string& pairingKey);

    // Sends "login" or "recon" and follows the PC's replies until the phone
    // is admitted (Ok) or the login has failed.
    PhoneExit LogIn(const LoginRequest& request);

    // After admission: sends the messages, then prints what arrives until
    // the wait is over, the input has ended (plus the wait) or the session
    // ends. An ended session is no failure here.
    PhoneExit Converse(const ConversationOptions& options);

private:
    using Clock = std::chrono::steady_clock;

    // What the phone sent during the login and still awaits a reply for.
    enum class Asked { Login, Recon, Auth, Other };

    enum class Arrival { Message, Closed, Broken };

    // What supplying an authorisation code came to.
    enum class CodeStep { Sent, AwaitInput, NothingLeft, Lost };

    // What ended a wait.
    enum class Woken { TimedOut, Input, Socket };

    bool Send(const std::string& text);
    // Through the relay: reads records up to the next "relay" one, whose
    // frame (and a file chunk's bytes) follow it.
    bool SkipToRelayedFrame(bool& closed);
    bool SendAsking(const std::string& text, Asked asked);
    void SendTyped(const std::string& line);

    // Waits for the socket, and for the input when withInput; typed input
    // is taken in at once. Socket wins when both are ready.
    Woken Wait(bool withInput, std::optional<Clock::time_point> deadline);

    // Reads one frame and prints it, answers a ping and takes the raw bytes
    // that follow a "bin".
    Arrival ReceiveOne(Controller::RemoteMessage& message);
    bool TakeBinBytes(const Controller::RemoteMessage& message);

    // While the PC waits for a code: sends the next code (or a typed
    // message), or asks the person at the terminal for one.
    CodeStep SupplyCode(const LoginRequest& request, int lastCode);

    // Nothing while the login goes on; else how it ended.
    std::optional<PhoneExit> FollowLoginReply(const LoginReply& reply, int& lastCode);

    CPhoneOutput& output_;
    Platform::LineInput& input_;
    SessionSettings settings_;
    Platform::UniqueSocket socket_;
    bool relayed_ = false;
    Controller::RecordLineReader relayRecords_;
    std::deque<Asked> unanswered_;  // oldest first; the PC answers each login-family message once
    std::size_t nextCode_ = 0;
    bool prompted_ = false;
};

}  // namespace DarIdadod::Phone
