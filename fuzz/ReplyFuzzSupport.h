#pragma once

// What the two player-reply targets share: an event handler that checks
// every message a bridge sends to the phone on its own, the reading of the
// control byte, and the check of a translated message.

#include "bridges/AppControllerEventHandler.h"
#include "session/RemoteMessage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::Fuzz {

// Every message must be one the phone can read back.
class CheckingEventHandler final : public AppController::IAppControllerEventHandler {
public:
    void OnMonitorStarted(bool, AppController::IAppController*) override {}
    void SendToMobile(std::string_view message, AppController::IAppController*) override;
    void SendFileToMobile(std::string_view, std::string_view, std::string_view, int, std::string_view,
                          AppController::IAppController*) override
    {
    }
    void OnAppStarted(AppController::IAppController*) override {}
    void OnAppClosed(AppController::IAppController*) override {}
    void OnPlayerFullscreen(AppController::IAppController*) override {}
};

// A reply as it arrives on the channel. The input's first byte says how:
//   bit 0  the player speaks the version-2 messages
//   bit 1  the document is UTF-16LE (dwData 0x50001F40), else 8-bit text
struct ChannelReply {
    bool v2Protocol = false;
    std::string text;  // what the bridge's translation is given (CopyDataText)
};
ChannelReply ReadChannelReply(const std::uint8_t* data, std::size_t size);

// A translated message must read back with its command and target.
void CheckTranslated(const Controller::RemoteMessage& message);

// One input for either bridge: the reply read from the input, translated
// from a fresh state cache, and the translation checked.
template <class Bridge>
void TranslateOneReply(Bridge& bridge, const std::uint8_t* data, std::size_t size)
{
    const ChannelReply reply = ReadChannelReply(data, size);
    bridge.ResetStateCache();
    bridge.v2Protocol = reply.v2Protocol;
    Controller::RemoteMessage message;
    if (bridge.TranslateReply(reply.text, message))
        CheckTranslated(message);
}

}  // namespace DarIdadod::Fuzz
