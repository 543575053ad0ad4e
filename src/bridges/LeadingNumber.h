#pragma once

// Numbers in phone params and player replies read the way the C library's
// atoi reads them (blanks, a sign, the leading digits, 0 when there are
// none), but without its undefined behaviour: values beyond the type's range
// are clamped to it.

#include <cstdint>
#include <string_view>

namespace DarIdadod::AppController {

std::int64_t LeadingInt64(std::string_view text);
int LeadingInt(std::string_view text);

// True when the text starts (after blanks and a sign) with a digit.
bool StartsWithNumber(std::string_view text);

}  // namespace DarIdadod::AppController
