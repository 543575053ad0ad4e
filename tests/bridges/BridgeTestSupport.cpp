#include "BridgeTestSupport.h"

#include "bridges/PlayerChannel.h"
#include "session/RemoteMessage.h"

namespace DarIdadod::Test {

std::vector<std::string> RecordingEventHandler::MessagesWithCommand(const std::string& command) const
{
    std::vector<std::string> found;
    for (const std::string& text : messages) {
        Controller::RemoteMessage message;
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

}  // namespace DarIdadod::Test
