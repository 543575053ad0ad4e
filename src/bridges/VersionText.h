#pragma once

// Dotted version texts as players and phones write them.

#include <string>
#include <string_view>

namespace DarIdadod::AppController {

// Splits at commas, trims each piece, skips empty ones and joins them with
// "."; at most `maxParts` pieces when it is above 0. "2, 3, 5, 5258" becomes
// "2.3.5.5258" (or "2.3.5" with 3). False only for an empty input.
bool NormalizeVersion(std::string_view text, std::string& normalized, int maxParts = 0);

// Compares piece by piece (leading digits of each "."-separated piece; no
// digits counts as 0): 1 when a is greater, -1 when smaller, 0 when all shared
// pieces are equal, -100 when either text is empty.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace DarIdadod::AppController
