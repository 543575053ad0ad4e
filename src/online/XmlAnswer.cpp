#include "online/XmlAnswer.h"

#include <tinyxml.h>

namespace DarIdadod::Online {

namespace {

// Answers are two levels deep; anything far deeper is not an answer.
constexpr int kMaxNesting = 32;

// An upper bound of the element nesting, found without parsing: every start
// tag opens a level, every end tag and "/>" closes one. Comments,
// declarations and processing instructions are skipped as a whole, so
// nothing inside them can fool the count low.
bool NestingWithinLimit(std::string_view body)
{
    int depth = 0;
    for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1)) {
        const std::string_view rest = body.substr(at + 1);
        if (rest.starts_with("!--")) {
            const auto end = body.find("-->", at);
            if (end == std::string_view::npos)
                return true;  // unterminated: the parser refuses it
            at = end;
            continue;
        }
        if (rest.starts_with('?') || rest.starts_with('!'))
            continue;
        if (rest.starts_with('/')) {
            --depth;
            continue;
        }
        const auto close = body.find('>', at);
        if (close != std::string_view::npos && close > at && body[close - 1] == '/')
            continue;
        if (++depth > kMaxNesting)
            return false;
    }
    return true;
}

}  // namespace

bool XmlAnswer::Parse(std::string_view body, std::string_view rootName)
{
    children_.clear();
    if (body.empty() || !NestingWithinLimit(body))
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
