#pragma once

// A handler standing in for the controller: it admits a phone whose first
// message is {"cmd":"login","udid":...}, turns away phones while busy the way
// the controller does, and counts what the host reports. A login with the
// udid kFloodUdid is never admitted: its login writes replies until a write
// fails, as for a phone that never reads. A login with the udid
// kSlowRefusalUdid is refused, but after the handler is idle again its
// OnConnect returns only once another login has begun. With holdSessionEnd set, a session
// end is reported as idle at once but returns only once the next session has
// started, the way the controller's end of session may take a while.

#include "session/DarIdadodHost.h"
#include "session/DarIdadodHostHandler.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace DarIdadod::Test {

using Controller::CDarIdadodHost;
using Controller::SOCKET;

class FakeHostHandler final : public Controller::CDarIdadodHostHandler {
public:
    bool IsIdle() override;
    bool TryBeginLogin(CDarIdadodHost* host) override;
    void AbandonLogin(CDarIdadodHost* host) override;
    bool OnConnect(SOCKET socket, std::uint8_t type, const std::string& text, bool& disconnected, bool& guestLeft,
                   CDarIdadodHost* host) override;
    void OnBusy(SOCKET socket, bool& disconnected, bool& guestLeft, CDarIdadodHost* host) override;
    void OnSessionStarted(CDarIdadodHost* host) override;
    void OnSessionEnded(CDarIdadodHost* host) override;
    void OnMessage(std::uint8_t type, const std::string& payload, CDarIdadodHost* host) override;
    void OnHostUp(CDarIdadodHost* host) override;
    void OnHostDown(CDarIdadodHost* host) override;

    std::vector<std::string> Messages() const;

    std::atomic<int> logins{0};
    std::atomic<int> concurrentLogins{0};
    std::atomic<int> mostConcurrentLogins{0};
    std::atomic<int> busyAnswers{0};
    std::atomic<int> sessionsStarted{0};
    std::atomic<int> sessionsEnded{0};
    std::atomic<int> hostUps{0};
    std::atomic<int> hostDowns{0};
    // Connections seen by OnConnect or OnBusy without TCP keep-alive on.
    std::atomic<int> withoutKeepAlive{0};
    std::atomic<int> floodLoginsEnded{0};

    std::atomic<bool> holdSessionEnd{false};
    // Session ends whose report has returned to the host.
    std::atomic<int> sessionEndsReturned{0};

private:
    enum class State { Idle, LoggingIn, Connected };
    std::mutex stateLock_;  // guards state_ and started_
    std::condition_variable sessionStarted_;
    State state_ = State::Idle;
    int started_ = 0;

    mutable std::mutex messagesLock_;  // guards messages_
    std::vector<std::string> messages_;
};

inline constexpr const char* kFloodUdid = "flood";
inline constexpr const char* kSlowRefusalUdid = "slow refusal";

// The login message the fake handler admits.
std::string LoginMessage(const std::string& udid);

// The exact bytes of the "No More Connect" reply.
std::string NoMoreConnectReply();

}  // namespace DarIdadod::Test
