/*
 * Holds one process-wide atomic code for the connected phone, written and read only through
 * SetPhonePlatform and PhonePlatform. Text other than "android" or "ios", in any case, maps to
 * kPhoneNone.
 */
#include "bridges/PhonePlatform.h"

#include <atomic>
#include <strings.h>
#include <string>

namespace DarIdadod::AppController {

namespace {
std::atomic<int> phonePlatform{kPhoneNone};
}

int PhonePlatform()
{
    return phonePlatform.load();
}

void SetPhonePlatform(int code)
{
    phonePlatform.store(code);
}

int PhonePlatformFromText(std::string_view platform)
{
    // The copy gives strcasecmp the null-terminated text it needs.
    const std::string text(platform);
    if (::strcasecmp(text.c_str(), "android") == 0)
        return kPhoneAndroid;
    if (::strcasecmp(text.c_str(), "ios") == 0)
        return kPhoneIos;
    return kPhoneNone;
}

}  // namespace DarIdadod::AppController
