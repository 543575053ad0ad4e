/*
 * Reads version texts: comma-separated ones are rewritten as dotted ones, and dotted ones are
 * compared numerically piece by piece, using only each piece's leading digits.
 */
#include "bridges/VersionText.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace DarIdadod::AppController {

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        // Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty
        // piece.
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

long long LeadingNumber(std::string_view piece)
{
    long long value = 0;
    for (char ch : Trim(piece)) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            break;
        value = value * 10 + (ch - '0');
        // The value stays below 10^13 + 10, so it never overflows.
        if (value > 1'000'000'000'000LL)
            break;  // a piece this long is equal to any other this long
    }
    // Reads leading digits after trimming: "12b" gives 12, and "b" gives 0.
    return value;
}

std::vector<long long> VersionNumbers(std::string_view text)
{
    std::vector<long long> numbers;
    for (std::string_view piece : Split(text, '.')) {
        // Empty pieces are dropped, so "1..2" compares as "1.2".
        if (!piece.empty())
            numbers.push_back(LeadingNumber(piece));
    }
    return numbers;
}

}  // namespace

bool NormalizeVersion(std::string_view text, std::string& normalized, int maxParts)
{
    if (text.empty())
        return false;
    int parts = 0;
    for (std::string_view piece : Split(text, ',')) {
        piece = Trim(piece);
        if (piece.empty())
            continue;
        // With maxParts 3, "2, 3, 5, 5258" stops here on reaching 5258.
        if (maxParts > 0 && parts == maxParts)
            break;
        // Appends to whatever normalized already holds; a text of only commas and spaces still
        // returns true with nothing added.
        normalized.append(piece);
        normalized += '.';
        ++parts;
    }
    // Drops the separator left after the last piece.
    while (!normalized.empty() && normalized.back() == '.')
        normalized.pop_back();
    return true;
}

int CompareVersions(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return -100;
    const std::vector<long long> left = VersionNumbers(a);
    const std::vector<long long> right = VersionNumbers(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    // Extra pieces are ignored: "1.2" and "1.2.3" compare equal.
    return 0;
}

}  // namespace DarIdadod::AppController
