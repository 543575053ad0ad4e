// The audio bridge's reading of a player's reply: the WM_COPYDATA bytes as
// text (CopyDataText), PlayerReply and the whole translation into phone
// messages (CKivA2Controller, both protocol generations): the state with its
// song, equaliser, mute and A-B repeat reports, and the reply catalogue.
//
// Input: one control byte (ReplyFuzzSupport.h), then the reply's bytes.

#include "FuzzSupport.h"
#include "ReplyFuzzSupport.h"

#include "bridges/KivA2Controller.h"

#include <memory>

namespace {

using namespace DarIdadod;

class AudioBridge final : public AppController::CKivA2Controller {
public:
    using CKivA2Controller::CKivA2Controller;
    using CKivAController::TranslateReply;
};

Fuzz::CheckingEventHandler handler;
AudioBridge* bridge = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::UseScratchHome();
    bridge = &Fuzz::KeepUntilExit(std::make_unique<AudioBridge>(&handler));
    bridge->networkDelay = 35;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::TranslateOneReply(*bridge, data, size);
    return 0;
}
