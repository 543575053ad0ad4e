/*
 * Turns the bytes of an ASX or PLS playlist into path and title pairs. The bytes are first decoded
 * to UTF-8 by their byte-order mark. The text then picks the parser: ASX when it contains "<asx",
 * PLS when it contains "[playlist]". The two tests run in that order and are case-sensitive. Both
 * parsers drop entries without a path, and text matching neither format gives an empty list.
 */
#include "PlaylistReader.h"

#include "platform/Text.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace DarIdadod::StandIn {

namespace {

// A UTF-16LE mark is removed and the rest converted; a UTF-8 mark is only removed; text with
// neither mark passes on unchanged and is taken as UTF-8.
std::string DecodeFileText(const std::string& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return Platform::Utf16ToUtf8(Platform::FromUtf16LeBytes(bytes.substr(2)));
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    return bytes;
}

// The text between `open` and `close` after `from`; moves `from` past it.
bool Between(const std::string& text, const std::string& open, const std::string& close, std::size_t& from,
             std::string& found)
{
    // Example: for "<t>x</t>" with open "<t>" and close "</t>" from 0, start is 0, end is 4,
    // `found` becomes "x" and `from` becomes 8. On false neither output changes.
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos)
        return false;
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string::npos)
        return false;
    found = text.substr(start + open.size(), end - start - open.size());
    from = end + close.size();
    return true;
}

std::vector<PlaylistEntry> ParseAsx(const std::string& text)
{
    std::vector<PlaylistEntry> entries;
    std::size_t at = 0;
    std::string entry;
    while (Between(text, "<entry>", "</entry>", at, entry)) {
        PlaylistEntry item;
        // The search restarts at 0 for each tag, so title and ref are found in either order; a
        // missing title leaves it empty, a missing ref skips the entry.
        std::size_t inside = 0;
        Between(entry, "<title>", "</title>", inside, item.title);
        inside = 0;
        if (Between(entry, "<ref href=\"", "\"", inside, item.path))
            entries.push_back(std::move(item));
    }
    return entries;
}

std::vector<PlaylistEntry> ParsePls(const std::string& text)
{
    std::map<int, PlaylistEntry> byNumber;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        for (const char* field : {"File", "Title"}) {
            const std::string prefix = field;
            // Only a field name followed by one to six digits counts, which keeps stoi in range:
            // "File2=a.mp3" and "Title2=A" fill entry 2, and a repeated key keeps its last value.
            if (name.size() > prefix.size() && name.size() <= prefix.size() + 6
                && name.compare(0, prefix.size(), prefix) == 0
                && name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
                PlaylistEntry& entry = byNumber[std::stoi(name.substr(prefix.size()))];
                (prefix == "File" ? entry.path : entry.title) = value;
            }
        }
    }
    std::vector<PlaylistEntry> entries;
    // The map hands entries over in ascending number, whatever order the lines came in.
    for (auto& [number, entry] : byNumber) {
        if (!entry.path.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::vector<PlaylistEntry> ParsePlaylistText(const std::string& text)
{
    const std::string decoded = DecodeFileText(text);
    if (decoded.find("<asx") != std::string::npos)
        return ParseAsx(decoded);
    if (decoded.find("[playlist]") != std::string::npos)
        return ParsePls(decoded);
    return {};
}

std::vector<PlaylistEntry> ReadPlaylistFile(const std::string& path)
{
    // Binary mode passes the marks and line ends to DecodeFileText unchanged; a file that cannot
    // be opened gives an empty list.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return ParsePlaylistText(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

}  // namespace DarIdadod::StandIn
