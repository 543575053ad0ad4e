#include "online/XmlAnswer.h"

#include "platform/XmlNesting.h"

#include <tinyxml.h>

namespace DarIdadod::Online {

namespace {

// Answers are two levels deep; anything far deeper is not an answer.
constexpr int kMaxNesting = 32;

}  // namespace

bool XmlAnswer::Parse(std::string_view body, std::string_view rootName)
{
    children_.clear();
    // Nothing the parser or a container throws (only on exhausted memory)
    // leaves the reader of a server's answer.
    try {
        if (ReadAnswer(body, rootName))
            return true;
    } catch (...) {
    }
    children_.clear();
    return false;
}

bool XmlAnswer::ReadAnswer(std::string_view body, std::string_view rootName)
{
    if (body.empty() || !Platform::XmlNestingWithinLimit(body, kMaxNesting))
        return false;
    TiXmlDocument document;
    document.Parse(std::string(body).c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != rootName)
        return false;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = child->GetText();
        children_.try_emplace(child->ValueStr(), text ? text : "");
    }
    return true;
}

std::optional<std::string> XmlAnswer::Child(const std::string& name) const
{
    const auto found = children_.find(name);
    if (found == children_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> XmlAnswer::NonEmptyChild(const std::string& name) const
{
    auto text = Child(name);
    if (text && text->empty())
        return std::nullopt;
    return text;
}

}  // namespace DarIdadod::Online
