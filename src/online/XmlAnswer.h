#pragma once

// A small XML answer of one of the maker's servers: a root element whose
// child elements carry text values, such as
// <root><ip>203.0.113.7</ip><port>7000</port></root>.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Online {

class XmlAnswer {
public:
    // False unless the body is a well-formed document whose root element is
    // `rootName`. Documents nested deeper than any answer we know are
    // refused before parsing, so a hostile server cannot exhaust the stack.
    // Never throws.
    bool Parse(std::string_view body, std::string_view rootName);

    // The text of the root's first child element of that name ("" when the
    // element is empty); nothing when there is no such element.
    std::optional<std::string> Child(const std::string& name) const;

    // The child's text when it is present and not empty.
    std::optional<std::string> NonEmptyChild(const std::string& name) const;

private:
    bool ReadAnswer(std::string_view body, std::string_view rootName);

    std::map<std::string, std::string> children_;
};

}  // namespace DarIdadod::Online
