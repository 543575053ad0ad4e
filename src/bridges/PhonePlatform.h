#pragma once

// Which kind of phone is connected, for the players' launch marker:
// 0 none or unknown, 1 "android", 2 "ios". Set by the controller at session
// start and end, read by the bridges.

#include <string_view>

namespace DarIdadod::AppController {

enum PhonePlatformCode { kPhoneNone = 0, kPhoneAndroid = 1, kPhoneIos = 2 };

int PhonePlatform();
void SetPhonePlatform(int code);

// The code for a session's platform text (compared without regard to case).
int PhonePlatformFromText(const std::string_view platform);

}  // namespace DarIdadod::AppController
