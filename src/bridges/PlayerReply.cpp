#include "bridges/PlayerReply.h"

#include "platform/XmlNesting.h"

namespace DarIdadod::AppController {

namespace {

// Players answer with a few kilobytes; a bigger or deeper document is not a
// reply, and the recursive parser must never see one deep enough to exhaust
// the stack.
constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;
constexpr int kMaxNesting = 200;

}  // namespace

bool PlayerReply::Parse(std::string_view text, std::string_view rootName)
{
    // Nothing the parser or a container throws (only on exhausted memory)
    // leaves the reader of a player's reply.
    try {
        if (ReadReply(text, rootName))
            return true;
    } catch (...) {
    }
    root_ = result_ = nullptr;
    command_.clear();
    return false;
}

bool PlayerReply::ReadReply(std::string_view text, std::string_view rootName)
{
    root_ = result_ = nullptr;
    command_.clear();
    if (text.empty() || text.size() > kMaxReplyBytes || !Platform::XmlNestingWithinLimit(text, kMaxNesting))
        return false;
    document_.Clear();
    document_.Parse(std::string(text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document_.Error())
        return false;
    root_ = document_.FirstChildElement(std::string(rootName));
    result_ = root_ ? root_->FirstChildElement("result") : nullptr;
    const char* command = result_ ? result_->Attribute("command") : nullptr;
    if (!command)
        return false;
    command_ = command;
    return true;
}

std::string PlayerReply::ResultText() const
{
    return ElementText(result_);
}

std::string PlayerReply::RootId() const
{
    const char* id = root_ ? root_->Attribute("id") : nullptr;
    return id ? id : "";
}

std::string PlayerReply::ResultAttribute(const char* name) const
{
    const char* value = result_ ? result_->Attribute(name) : nullptr;
    return value ? value : "";
}

std::optional<std::string> PlayerReply::ChildText(const char* name) const
{
    const TiXmlElement* child = result_ ? result_->FirstChildElement(name) : nullptr;
    if (!child)
        return std::nullopt;
    return ElementText(child);
}

std::string ElementText(const TiXmlElement* element)
{
    const char* text = element ? element->GetText() : nullptr;
    return text ? text : "";
}

}  // namespace DarIdadod::AppController
