/*
 * Turns the three A-B repeat elements of a player's state reply into an "abrepeat" phone message,
 * but only when they differ from the values last reported. Reset clears the cached values so that
 * the next reply is always reported.
 */
#include "bridges/AbRepeatCache.h"

#include "bridges/LeadingNumber.h"
#include "bridges/PlayerReply.h"

#include <string>

namespace DarIdadod::AppController {

std::optional<Controller::RemoteMessage> AbRepeatCache::Update(const PlayerReply& reply, std::string_view targetapp)
{
    const std::string repeat = reply.ChildText("AB_repeat").value_or("");
    const std::string a = reply.ChildText("A").value_or("");
    const std::string b = reply.ChildText("B").value_or("");
    if (repeat.empty() && a.empty() && b.empty())
        return std::nullopt;
    // Any text other than exactly "on" counts as off. A reply carrying only some of the three
    // elements still overwrites all three, so an absent point is cached as whatever LeadingInt
    // gives for an empty text.
    const int on = repeat == "on" ? 1 : 0;
    const int newA = LeadingInt(a);
    const int newB = LeadingInt(b);
    {
        std::lock_guard guard(lock_);
        // The compare and the three stores happen under one lock, so two concurrent replies cannot
        // both see, or both miss, the same change. After Reset, the state is -1, and a parsed
        // state is always 0 or 1, so the first reply is always reported.
        const bool changed = on != state || newA != pointA || newB != pointB;
        state = on;
        pointA = newA;
        pointB = newB;
        if (!changed)
            return std::nullopt;
    }
    Controller::RemoteMessage message;
    message.SetCommand("abrepeat");
    message.SetField("targetapp", targetapp);
    message.SetParam("abrepeat", on == 1 ? "on" : "off");
    message.SetParam("a", std::to_string(newA));
    message.SetParam("b", std::to_string(newB));
    return message;
}

void AbRepeatCache::Reset()
{
    std::lock_guard guard(lock_);
    state = -1;
    pointA = -1;
    pointB = -1;
}

}  // namespace DarIdadod::AppController
