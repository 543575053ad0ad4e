#pragma once

// The nesting bound every XML reader applies before the recursive parser
// sees a document from a server or a player: the parser descends one call
// per open element without limit, so a deep enough document would exhaust
// the stack.

#include <string_view>

namespace DarIdadod::Platform {

// True when no element of the text is nested deeper than `maxDepth` (the
// root element is depth 1), counted the way the parser will read the text.
// Comments, CDATA sections, processing instructions and declarations are
// skipped whole, so nothing inside them counts or hides a level; an
// unterminated one is refused. Text the parser could read differently from
// this count is refused as well (see XmlNesting.cpp). Never throws.
bool XmlNestingWithinLimit(std::string_view text, int maxDepth);

}  // namespace DarIdadod::Platform
