#pragma once

// The video player's richer replies turned into phone message members. They
// read only the reply and keep no state.

#include "bridges/PlayerReply.h"
#include "session/RemoteMessage.h"

#include <string>

namespace DarIdadod::AppController {

// The child elements of `element` with a name and a text, by name.
Controller::TextMap ChildTextTable(const TiXmlElement* element);

// "setting_info": play rate, caption sync and size, volume, caption
// visibility and the seek step.
void TranslateSettingInfo(const PlayerReply& reply, Controller::RemoteMessage& message);

// "caption_info" and "set_caption": the subtitle state and languages.
void TranslateCaptionInfo(const PlayerReply& reply, bool setCaption, Controller::RemoteMessage& message);

// "ff" and "rew": the position after the skip.
void TranslateSkip(const PlayerReply& reply, bool forward, Controller::RemoteMessage& message);

// "caption_sync": the player's delay in 100 ns, as the phone's seconds.
void TranslateCaptionSync(const PlayerReply& reply, Controller::RemoteMessage& message);

// A delay in 100-ns units as the phone's offset in seconds: negated, with
// no trailing zeros but at least one decimal ("-1.5", "0.0").
std::string CaptionSyncSeconds(std::int64_t delay);

}  // namespace DarIdadod::AppController
