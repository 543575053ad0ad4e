/*
 * Turns a video player's parsed XML replies into RemoteMessage commands for the phone. Each
 * Translate function sets the command, then reads attributes and child elements of the reply's
 * result element and writes them as params or objects. Helpers flatten an element's children into
 * a name-to-text table. Functions that use Result() dereference it, so they need a reply whose
 * Parse succeeded.
 */
#include "bridges/VideoReplies.h"

#include "bridges/LeadingNumber.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

namespace DarIdadod::AppController {

using Controller::RecordList;
using Controller::RemoteMessage;
using Controller::TextMap;

namespace {

TextMap WithoutBounds(TextMap table)
{
    // The phone gets the sync values without their range.
    table.erase("min");
    table.erase("max");
    return table;
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

void SetObjectIfAny(RemoteMessage& message, const char* name, const TextMap& table)
{
    if (!table.empty())
        message.SetParamObject(name, table);
}

// The language entries of the "sub" element, "All" first, and the entry
// the player has selected.
void SetLanguages(const TiXmlElement* sub, RemoteMessage& message)
{
    // "All" with lcid 0 always leads the list, and it is the selected entry when the player
    // selects "0" and no lang has that lcid.
    RecordList languages{{{"lcid", "0"}, {"name", "All"}}};
    const char* selectedAttribute = sub ? sub->Attribute("lcid") : nullptr;
    const std::string selected = selectedAttribute ? selectedAttribute : "";
    for (const TiXmlElement* lang = sub ? sub->FirstChildElement("lang") : nullptr; lang;
         lang = lang->NextSiblingElement("lang")) {
        const char* lcid = lang->Attribute("lcid");
        const std::string name = ElementText(lang);
        // A lang without an lcid or without text is left out.
        if (lcid && *lcid && !name.empty())
            languages.push_back({{"lcid", lcid}, {"name", name}});
    }
    // Entries may share an lcid (two subtitle files of one language); phones
    // have always been told the last of them.
    if (!selected.empty()) {
        // Searched from the end, so the last entry with the selected lcid wins; a selected lcid
        // that matches no entry leaves selectedlang unset.
        const auto last = std::find_if(languages.rbegin(), languages.rend(),
                                       [&selected](const TextMap& entry) { return entry.at("lcid") == selected; });
        if (last != languages.rend())
            message.SetParamObject("selectedlang", *last);
    }
    message.SetParamRecordList("langlist", languages);
}

std::string SubAttribute(const TiXmlElement* sub, const char* name)
{
    const char* value = sub ? sub->Attribute(name) : nullptr;
    return value ? value : "";
}

// a + b without overflow.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // On overflow the result is clamped toward b's sign, since adding a positive b can only
    // overflow upward.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

TextMap ChildTextTable(const TiXmlElement* element)
{
    TextMap table;
    // A null element gives an empty table; children with an empty name or no text are skipped.
    for (const TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        const std::string text = ElementText(child);
        if (!name.empty() && !text.empty())
            table.emplace(name, text);
    }
    return table;
}

void TranslateSettingInfo(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("settinginfo");
    for (const TiXmlElement* child = reply.Result()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        TextMap table = ChildTextTable(child);
        // A child without any texted children sends nothing, whatever its name; names not handled
        // below are ignored.
        if (table.empty())
            continue;
        const std::string& name = child->ValueStr();
        if (name == "play_rate") {
            message.SetParamObject("playrate", table);
        } else if (name == "sub_sync") {
            message.SetParamObject("captionsync", WithoutBounds(std::move(table)));
        } else if (name == "sub_fontsize") {
            message.SetParamObject("captionsize", table);
        } else if (name == "volume") {
            if (const auto mute = table.find("mute"); mute != table.end()) {
                // mute leaves the volume object and goes out on its own: "1" is on, anything else
                // is off.
                message.SetParam("mute", OnOff(mute->second == "1"));
                table.erase(mute);
            }
            message.SetParamObject("volume", table);
        } else if (name == "sub_info") {
            // Only active_1 is read from sub_info.
            if (const auto active = table.find("active_1"); active != table.end())
                message.SetParam("caption", active->second == "1" ? "show" : "hide");
        } else if (name == "seekvalue") {
            if (const auto type = table.find("type"); type != table.end())
                message.SetParam("seektype", type->second);
            if (const auto value = table.find("value"); value != table.end())
                message.SetParam("seekvalue", value->second);
        }
    }
}

void TranslateCaptionInfo(const PlayerReply& reply, bool setCaption, RemoteMessage& message)
{
    message.SetCommand(setCaption ? "setcaption" : "captioninfo");
    // Any text in result means the player failed; only resultmsg err is sent.
    if (!reply.ResultText().empty()) {
        message.SetParam("resultmsg", "err");
        return;
    }
    bool withLanguages = true;
    if (setCaption) {
        message.SetParam("iscaption", "y");
    } else {
        const std::string isCaption = reply.ResultAttribute("is_caption");
        // A captioninfo reply without is_caption is a bare success.
        if (isCaption.empty()) {
            message.SetParam("resultmsg", "success");
            return;
        }
        // Anything but "1" means no captions: size, sync and visibility are still sent, but the
        // languages are not.
        withLanguages = isCaption == "1";
        message.SetParam("iscaption", withLanguages ? "y" : "n");
    }
    const TiXmlElement* result = reply.Result();
    SetObjectIfAny(message, "captionsize", ChildTextTable(result->FirstChildElement("sub_fontsize")));
    SetObjectIfAny(message, "captionsync", WithoutBounds(ChildTextTable(result->FirstChildElement("sub_sync"))));
    const TiXmlElement* sub = result->FirstChildElement("sub");
    // A missing sub element reads as empty attributes, so captions show as hidden and, below, the
    // language as changeable.
    message.SetParam("caption", SubAttribute(sub, "visible") == "1" ? "show" : "hide");
    if (withLanguages) {
        // ownersub "1" makes the language fixed.
        message.SetParam("changeablelang", SubAttribute(sub, "ownersub") == "1" ? "n" : "y");
        SetLanguages(sub, message);
    }
    message.SetParam("resultmsg", "success");
}

void TranslateSkip(const PlayerReply& reply, bool forward, RemoteMessage& message)
{
    message.SetCommand(forward ? "ff" : "rew");
    const std::string duration = reply.ResultAttribute("duration_m");
    const std::string time = reply.ResultAttribute("time_m");
    const std::string seekValue = reply.ResultAttribute("seekvalue");
    const std::string type = reply.ResultAttribute("type");
    // Any missing attribute leaves the message with only its command, as does a nonpositive
    // duration or step below.
    if (duration.empty() || time.empty() || seekValue.empty() || type.empty())
        return;
    const std::int64_t durationMs = LeadingInt64(duration);
    // Widened before the multiply so that seconds times 1000 cannot overflow int.
    const std::int64_t seekMs = static_cast<std::int64_t>(LeadingInt(seekValue)) * 1000;
    if (durationMs <= 0 || seekMs <= 0)
        return;
    const std::int64_t timeMs = LeadingInt64(time);
    // Forward clamps to the duration and backward to 0: with time_m 5000, seekvalue 10 and
    // duration_m 12000, forward gives 12000 and backward gives 0.
    const std::int64_t position = forward ? std::min(SaturatingAdd(timeMs, seekMs), durationMs)
                                          : std::max<std::int64_t>(SaturatingAdd(timeMs, -seekMs), 0);
    // The received texts are echoed verbatim; only pos_m is computed.
    message.SetParam("duration_m", duration);
    message.SetParam("seekvalue", seekValue);
    message.SetParam("type", type);
    message.SetParam("pos_m", std::to_string(position));
}

void TranslateCaptionSync(const PlayerReply& reply, RemoteMessage& message)
{
    message.SetCommand("captionsync");
    // A delay that is no number says nothing about the offset.
    const auto delay = reply.ChildText("delay");
    // A missing delay element also leaves sync out.
    if (delay && StartsWithNumber(*delay))
        message.SetParam("sync", CaptionSyncSeconds(LeadingInt64(*delay)));
}

std::string CaptionSyncSeconds(std::int64_t delay)
{
    // Negated in floating point: the most negative delay has no integer negation.
    const double seconds = delay == 0 ? 0.0 : -static_cast<double>(delay) / 10000000.0;
    char text[400];
    std::snprintf(text, sizeof text, "%f", seconds);
    std::string formatted = text;
    // Trailing zeros go, then a bare point gets one back: "-1.500000" becomes "-1.5", "-1.000000"
    // becomes "-1.0", and zero becomes "0.0".
    while (!formatted.empty() && formatted.back() == '0')
        formatted.pop_back();
    if (!formatted.empty() && formatted.back() == '.')
        formatted += '0';
    return formatted;
}

}  // namespace DarIdadod::AppController
