#pragma once

// A player's XML answer as the bridges read it: the root element of the
// player ("kivplayer" or "kivaudio"), its first "result" child and that
// child's "command". Replies are untrusted: anything else is refused.

#include <optional>
#include <string>
#include <string_view>
#include <tinyxml.h>

namespace DarIdadod::AppController {

class PlayerReply {
public:
    PlayerReply() = default;
    PlayerReply(const PlayerReply&) = delete;
    PlayerReply& operator=(const PlayerReply&) = delete;

    // True when the text is well-formed XML whose first top-level element
    // named `rootName` has a first "result" child with a "command" attribute.
    // Never throws.
    bool Parse(std::string_view text, std::string_view rootName);

    const std::string& Command() const { return command_; }

    // The text of "result" (empty when it has none).
    std::string ResultText() const;

    // The root's "id" attribute; empty when missing.
    std::string RootId() const;

    // An attribute of "result"; empty when missing.
    std::string ResultAttribute(const char* name) const;

    // The text of a child element of "result": nothing when the element is
    // missing, an empty text when it is present but empty.
    std::optional<std::string> ChildText(const char* name) const;

    // For the bridges' richer replies.
    const TiXmlElement* Result() const { return result_; }

private:
    bool ReadReply(std::string_view text, std::string_view rootName);

    TiXmlDocument document_;
    const TiXmlElement* root_ = nullptr;
    const TiXmlElement* result_ = nullptr;
    std::string command_;
};

// The text of an element (empty when it has none).
std::string ElementText(const TiXmlElement* element);

}  // namespace DarIdadod::AppController
