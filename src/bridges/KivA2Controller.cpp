#include "bridges/KivA2Controller.h"

namespace DarIdadod::AppController {

namespace {

// The numbered controls sent as XML actions instead of keys.
constexpr NumberedAction kControlActions[] = {
    {9, u"mute"},        {18, u"prev"}, {19, u"next"},       {20, u"volumeup"},   {21, u"volumedown"},
    {22, u"ff"},         {23, u"rew"},  {24, u"setrepeat"},  {25, u"setshuffle"}, {26, u"play"},
};

}  // namespace

CKivA2Controller::CKivA2Controller(IAppControllerEventHandler* handler) : CKivAController(handler)
{
    ResetStateCache();
}

int CKivA2Controller::SendControl(int control, int, int)
{
    if (PlayerWindow().empty())
        return -1;
    if (SendControlAction(kControlActions, control))
        return 0;
    return CKivAController::SendControl(control);
}

void CKivA2Controller::ResetStateCache()
{
    cacheDirty = false;
    for (auto* state : {&eqState, &muteState, &abRepeatState, &abPointA, &abPointB})
        *state = -1;
}

}  // namespace DarIdadod::AppController
