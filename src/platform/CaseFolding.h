#pragma once

// Lower-casing of names for comparisons that ignore case, for every
// alphabet the C library knows (not only ASCII): a search for "ÉTÉ" finds
// "été.mp4". Bytes that are not valid UTF-8 stay as they are.

#include <string>
#include <string_view>

namespace DarIdadod::Platform {

std::string FoldCase(std::string_view utf8);

// The same into `folded`, reusing its storage (for loops over many names).
void FoldCaseInto(std::string_view utf8, std::string& folded);

}  // namespace DarIdadod::Platform
