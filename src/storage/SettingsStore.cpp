/*
 * Locates the data folder and its INI and database files, and reads and writes single values of
 * the INI section, turning stored texts into numbers, a window position and flags. Every value
 * goes through ReadIniValue or WriteIniValue, which rebuild the INI path on each call. Numbers are
 * parsed with LeadingInt, so a damaged or missing value reads as 0 or as no value rather than
 * failing.
 */
#include "storage/SettingsStore.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/KnownFolders.h"
#include "platform/Text.h"
#include "storage/KeyedCache.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <vector>

namespace DarIdadod::Shell {

using namespace Platform;

namespace {

constexpr std::string_view kIniSection = "InitSetting";

// The leading integer of the text, as the stored numbers were always read:
// blanks and a sign allowed, digits up to the first other character, 0 when
// there are none, clamped to the int range.
int LeadingInt(std::string_view text)
{
    std::size_t at = 0;
    // Leading blanks are the space and the control characters from tab through carriage return.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Stopping once the value passes INT_MAX + 1 keeps long digit runs from overflowing long
        // long, while "-2147483648" still reaches INT_MIN. "99999999999" stops after ten digits at
        // 9999999999 and clamps to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::vector<std::string_view> NonEmptyTokens(std::string_view text, char separator)
{
    std::vector<std::string_view> tokens;
    while (!text.empty()) {
        const std::size_t at = text.find(separator);
        // A separator at the front yields an empty token, which is skipped, so "10,,20" gives "10"
        // and "20". At npos the rest of the text becomes the last token.
        if (at != 0)
            tokens.push_back(text.substr(0, at));
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
    }
    return tokens;
}

}  // namespace

std::string GetDataFolderPath()
{
    static KeyedCache<std::string> cache;
    const std::string roaming = KnownFolders::RoamingAppData();
    // The folder is joined onto the roaming folder, created with its parents, and cached under the
    // roaming folder's path.
    return cache.Get(roaming, [&] {
        std::string folder = JoinPath(roaming, "QUARVEX/DarIdadod2");
        MakeFolders(folder);
        return folder;
    });
}

std::string GetIniPath()
{
    return GetDataFolderPath() + "/daridadod.ini";
}

std::string GetDatabasePath()
{
    return GetDataFolderPath() + "/daridadod.sqlite";
}

std::string ReadIniValue(std::string_view key)
{
    return IniFile::ReadValue(GetIniPath(), kIniSection, key).value_or("");
}

bool WriteIniValue(std::string_view key, std::string_view text)
{
    return IniFile::WriteValue(GetIniPath(), kIniSection, key, text);
}

bool IsVersionCheckDue(std::int64_t now)
{
    if (IsPlatformMarkedUnsupported())
        return false;
    const std::string checked = ReadIniValue(kIniForceUpdateCheckDate);
    if (checked.empty())
        return true;
    // A stored value that is not a number reads as 0 and so makes the check due. With "1000"
    // stored, now 87401 is due (86401 > 86400) and 87400 is not.
    return now - LeadingInt(checked) > kVersionCheckInterval;
}

bool IsVersionCheckDue()
{
    // The current time is narrowed to 32 bits, the same width WriteVersionCheckDate stores with.
    return IsVersionCheckDue(static_cast<std::int32_t>(std::time(nullptr)));
}

bool WriteVersionCheckDate(std::int64_t now)
{
    return WriteIniValue(kIniForceUpdateCheckDate, std::to_string(static_cast<std::int32_t>(now)));
}

std::optional<WindowPos> ReadMainWindowPos()
{
    const std::string stored = ReadIniValue(kIniLastMainDlgPos);
    const std::vector<std::string_view> tokens = NonEmptyTokens(stored, ',');
    // Values with fewer than two numbers give no position, and tokens after the second are
    // ignored. LeadingInt skips the blank after the comma that WriteMainWindowPos writes, so "10,
    // 20" reads back as 10 and 20.
    if (tokens.size() < 2)
        return std::nullopt;
    return WindowPos{LeadingInt(tokens[0]), LeadingInt(tokens[1])};
}

bool WriteMainWindowPos(int x, int y)
{
    return WriteIniValue(kIniLastMainDlgPos, std::to_string(x) + ", " + std::to_string(y));
}

bool IsPromotionEnabled()
{
    // A missing key reads as empty, so the promotion stays enabled until MarkPromotionShown stores
    // "N".
    return ReadIniValue(kIniShowMobilePromotion) != "N";
}

bool MarkPromotionShown()
{
    return WriteIniValue(kIniShowMobilePromotion, "N");
}

bool IsPlatformMarkedUnsupported()
{
    return ReadIniValue(kIniNotSupportOS) == "Y";
}

bool MarkPlatformUnsupported()
{
    return WriteIniValue(kIniNotSupportOS, "Y");
}

}  // namespace DarIdadod::Shell
