// The video bridge's reading of a player's reply: the WM_COPYDATA bytes as
// text (CopyDataText), PlayerReply and the whole translation into phone
// messages (CKivP2Controller, both protocol generations), including the
// state cache, the A-B repeat reports and the monitor move they may send.
//
// Input: one control byte (ReplyFuzzSupport.h), then the reply's bytes.

#include "FuzzSupport.h"
#include "ReplyFuzzSupport.h"

#include "bridges/KivP2Controller.h"

#include <memory>

namespace {

using namespace DarIdadod;

class VideoBridge final : public AppController::CKivP2Controller {
public:
    using CKivP2Controller::CKivP2Controller;
    using CKivPController::TranslateReply;
};

Fuzz::CheckingEventHandler handler;
VideoBridge* bridge = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::UseScratchHome();
    bridge = &Fuzz::KeepUntilExit(std::make_unique<VideoBridge>(&handler));
    // Two monitors side by side, so that a monitor move has somewhere to go.
    bridge->SetMonitorSource([] {
        return std::vector<Platform::Rect>{{0, 0, 1920, 1080}, {1920, 0, 3200, 1440}};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::TranslateOneReply(*bridge, data, size);
    return 0;
}
