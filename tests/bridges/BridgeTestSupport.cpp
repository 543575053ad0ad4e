/*
 * Backs the bridge fixtures: it filters recorded phone messages by command, gives a player window
 * that keeps every message and decodes copy-data into text, and runs a blocking command on another
 * thread while this one pumps events.
 */
#include "BridgeTestSupport.h"

#include "bridges/PlayerChannel.h"
#include "session/RemoteMessage.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace DarIdadod::Test {

std::vector<std::string> RecordingEventHandler::MessagesWithCommand(const std::string& command) const
{
    std::vector<std::string> found;
    for (const std::string& text : messages) {
        Controller::RemoteMessage message;
        // Messages that do not parse are left out rather than failing the search.
        if (message.Parse(text) && message.Command() == command)
            found.push_back(text);
    }
    return found;
}

ScriptedPlayerWindow::ScriptedPlayerWindow(const std::string& windowClass)
    : window_(std::make_unique<Platform::MessageWindow>(windowClass, [this](const Platform::WindowMessage& message) {
          records.push_back(message);
          if (message.message == Platform::WM_COPYDATA)
              documents.push_back(AppController::CopyDataText(message.dwData, message.data));
          return std::int64_t{1};
      }))
{
}

int RunOnReceiveThread(const std::function<int()>& command)
{
    // -2 marks a command still running; the pump serves this thread's events until the receiver
    // stores any other value.
    constexpr int kNotEnded = -2;
    std::atomic<int> result{kNotEnded};
    std::thread receiver([&] { result = command(); });
    EXPECT_TRUE(PumpUntil([&] { return result.load() != kNotEnded; }));
    receiver.join();
    return result.load();
}

}  // namespace DarIdadod::Test
