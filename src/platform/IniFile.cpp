/*
 * Reads and edits INI-style text by byte offsets, so whatever an edit does not touch stays byte
 * for byte: comments, blank lines, line breaks and a leading byte-order mark. SplitLines cuts the
 * text into classified lines. FindKeyLines locates a key in every block of a section, and
 * WithValue or WithoutKey build the new text from those offsets. EditFile runs each change as a
 * read-modify-write under a process-wide mutex and a folder lock shared with other processes, with
 * a bounded read and an atomic replacement.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <vector>

namespace DarIdadod::Platform::IniFile {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Another process holds a folder's lock only for one read-modify-write; one
// that keeps it longer is not waited for (the write itself stays atomic).
constexpr auto kFolderLockLimit = std::chrono::milliseconds(1000);
constexpr auto kFolderLockRetry = std::chrono::milliseconds(5);

enum class LineKind { Other, Section, Value };

// One line as offsets into the text; name and value view that same text, so a Line is valid only
// while the text lives.
struct Line {
    std::size_t begin = 0;        // offset of the line in the text
    std::size_t length = 0;       // bytes before the line break
    std::size_t breakLength = 0;  // 2 for "\r\n", 1 for "\n", 0 on an unterminated last line
    LineKind kind = LineKind::Other;
    std::string_view name;        // section name or key, trimmed
    std::string_view value;       // trimmed value of a Value line
};

Line Classify(std::string_view text, std::size_t begin, std::size_t length, std::size_t breakLength)
{
    Line line;
    line.begin = begin;
    line.length = length;
    line.breakLength = breakLength;
    const std::string_view content = TrimBlanks(text.substr(begin, length));
    // Only a ';' in the first non-blank column starts a comment; one after a value stays part of
    // it, so "Path = a ;b" has the value "a ;b".
    if (content.empty() || content.front() == ';')
        return line;
    if (content.front() == '[') {
        const std::size_t close = content.find(']');
        // A '[' without ']' makes the line Other; text after the ']' is ignored, so "[S] x" names
        // section S.
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = content.substr(1, close - 1);
        }
        return line;
    }
    const std::size_t equals = content.find('=');
    // A line without '=' or with nothing before it, such as "=1", stays Other: it is kept but
    // never read.
    if (equals == std::string_view::npos || TrimBlanks(content.substr(0, equals)).empty())
        return line;
    line.kind = LineKind::Value;
    line.name = TrimBlanks(content.substr(0, equals));
    line.value = TrimBlanks(content.substr(equals + 1));
    return line;
}

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    // A byte-order mark some editors put first belongs to no line, so edits keep it.
    std::size_t begin = text.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    while (begin < text.size()) {
        const std::size_t feed = text.find('\n', begin);
        if (feed == std::string_view::npos) {
            lines.push_back(Classify(text, begin, text.size() - begin, 0));
            break;
        }
        // For "a\r\nb" the first line has length 1 and break 2, the last length 1 and break 0; a
        // final "\n" adds no empty line.
        const bool crlf = feed > begin && text[feed - 1] == '\r';
        const std::size_t length = feed - begin - (crlf ? 1 : 0);
        lines.push_back(Classify(text, begin, length, crlf ? 2 : 1));
        begin = feed + 1;
    }
    return lines;
}

// "SOFTWARE\QUARVEX\" and "software\quarvex" name the same section.
std::string_view NormalSection(std::string_view name)
{
    name = TrimBlanks(name);
    while (!name.empty() && name.back() == '\\')
        name.remove_suffix(1);
    return TrimBlanks(name);
}

bool SameSection(std::string_view a, std::string_view b)
{
    return EqualsIgnoringCase(NormalSection(a), NormalSection(b));
}

// Indices of the lines of `key` inside sections named `section`, in file order.
std::vector<std::size_t> FindKeyLines(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    std::vector<std::size_t> found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every block headed by a matching section counts, and any header, matching or not, ends
        // the block before it.
        if (lines[i].kind == LineKind::Section)
            inSection = SameSection(lines[i].name, section);
        else if (inSection && lines[i].kind == LineKind::Value && EqualsIgnoringCase(lines[i].name, key))
            found.push_back(i);
    }
    return found;
}

std::string_view LineBreakOf(std::string_view text)
{
    const std::size_t feed = text.find('\n');
    // The first line's break sets the style for added lines; text without any "\n" gets "\n".
    return (feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r') ? "\r\n" : "\n";
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsStorable(std::string_view section, std::string_view key, std::string_view value)
{
    const auto isName = [](std::string_view name) { return !name.empty() && TrimBlanks(name) == name && !HasLineBreak(name); };
    // Each rule makes the written line read back as written. A ']' would end the section name
    // early, and an '=' in the key would move the split. A key starting with '[' or ';' would read
    // as a header or comment, blanks around a name would be trimmed, and a line break would start
    // a new line.
    return isName(section) && section.find(']') == std::string_view::npos
        && isName(key) && key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';'
        && !HasLineBreak(value);
}

std::optional<std::string> WithValue(const std::string& text, std::string_view section, std::string_view key,
                                     std::string_view value)
{
    const std::vector<Line> lines = SplitLines(text);
    const std::string eol(LineBreakOf(text));
    const std::string entry = std::string(key) + "=" + std::string(value);

    if (const std::vector<std::size_t> found = FindKeyLines(lines, section, key); !found.empty()) {
        const Line& line = lines[found.front()];
        // Only the first occurrence, the one ReadValue returns, is rewritten. An identical line
        // means no write, while "a = 1" becomes "a=1" when 1 is stored; the line's break stays.
        if (std::string_view(text).substr(line.begin, line.length) == entry)
            return std::nullopt;
        return text.substr(0, line.begin) + entry + text.substr(line.begin + line.length);
    }

    // Into the first block of the section, after its last value.
    for (std::size_t header = 0; header < lines.size(); ++header) {
        if (lines[header].kind != LineKind::Section || !SameSection(lines[header].name, section))
            continue;
        std::size_t last = header;
        for (std::size_t i = header + 1; i < lines.size() && lines[i].kind != LineKind::Section; ++i) {
            if (lines[i].kind == LineKind::Value)
                last = i;
        }
        const Line& after = lines[last];
        const std::size_t at = after.begin + after.length + after.breakLength;
        // For "[S]\na=1" the last value ends the file without a break, so "\nb=2\n" follows it,
        // giving "[S]\na=1\nb=2\n". A section without values gets the entry right after its
        // header.
        const std::string inserted = (after.breakLength == 0 ? eol : std::string()) + entry + eol;
        return text.substr(0, at) + inserted + text.substr(at);
    }

    std::string appended = text;
    if (!appended.empty() && appended.back() != '\n')
        appended += eol;
    // With no such section, a new one goes at the end, after a line break if the text lacked one.
    return appended + "[" + std::string(section) + "]" + eol + entry + eol;
}

std::optional<std::string> WithoutKey(const std::string& text, std::string_view section, std::string_view key)
{
    const std::vector<Line> lines = SplitLines(text);
    const std::vector<std::size_t> found = FindKeyLines(lines, section, key);
    if (found.empty())
        return std::nullopt;
    std::string kept;
    std::size_t from = 0;
    for (const std::size_t index : found) {
        const Line& line = lines[index];
        kept.append(text, from, line.begin - from);
        // Every occurrence, in any block of the section, goes together with its line break.
        from = line.begin + line.length + line.breakLength;
    }
    kept.append(text, from);
    return kept;
}

// Serialises read-modify-write cycles with other processes editing files in
// the same folder; released when the object goes away.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (!fd_.IsValid())
            return;
        // The retries end once flock succeeds, fails for another reason or the limit passes. The
        // edit goes on either way, and any lock taken lasts until fd_ closes.
        const auto deadline = std::chrono::steady_clock::now() + kFolderLockLimit;
        // flock has no time limit of its own, hence the short retries.
        while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0
               && (errno == EWOULDBLOCK || errno == EINTR)
               && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kFolderLockRetry);
        }
    }

private:
    UniqueFd fd_;
};

// Taken in EditFile before the folder lock, so threads of this process queue here before touching
// the folder lock.
std::mutex editLock;  // guards the read-modify-write of every profile file of this process

bool EditFile(const std::string& path, const std::function<std::optional<std::string>(const std::string&)>& edit)
{
    std::lock_guard guard(editLock);
    const std::string folder = ParentFolder(path);
    // The folder must exist before it can be locked or hold the temporary file; missing folders
    // are made with mode 0700.
    if (!MakeFolders(folder))
        return false;
    FolderLock folderLock(folder);

    std::string text;
    if (PathExists(path)) {
        // Reading one byte past the limit tells a file of exactly kMaxFileBytes, which is
        // accepted, from a larger one, which fails the edit.
        std::optional<std::string> bytes = ReadFileBytes(path, kMaxFileBytes + 1);
        if (!bytes || bytes->size() > kMaxFileBytes)
            return false;  // what cannot be read must not be replaced
        text = std::move(*bytes);
    }
    const std::optional<std::string> edited = edit(text);
    // An edit that returns nothing counts as success without a write; a missing file is edited
    // starting from empty text.
    return !edited || WriteFileAtomically(path, *edited);
}

}  // namespace

std::optional<std::string> ReadValue(const std::string& path, std::string_view section, std::string_view key)
{
    const std::optional<std::string> text = ReadFileBytes(path, kMaxFileBytes + 1);
    if (!text || text->size() > kMaxFileBytes)
        return std::nullopt;
    const std::vector<Line> lines = SplitLines(*text);
    const std::vector<std::size_t> found = FindKeyLines(lines, section, key);
    if (found.empty())
        return std::nullopt;
    // The first occurrence in file order wins over later duplicates.
    return std::string(lines[found.front()].value);
}

bool SectionExists(const std::string& path, std::string_view section)
{
    const std::optional<std::string> text = ReadFileBytes(path, kMaxFileBytes + 1);
    if (!text || text->size() > kMaxFileBytes)
        return false;
    for (const Line& line : SplitLines(*text)) {
        if (line.kind == LineKind::Section && SameSection(line.name, section))
            return true;
    }
    return false;
}

bool WriteValue(const std::string& path, std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsStorable(section, key, value))
        return false;
    return EditFile(path, [&](const std::string& text) { return WithValue(text, section, key, value); });
}

bool DeleteValue(const std::string& path, std::string_view section, std::string_view key)
{
    // Deleting from a missing file succeeds at once and creates no folder.
    if (!PathExists(path))
        return true;
    return EditFile(path, [&](const std::string& text) { return WithoutKey(text, section, key); });
}

}  // namespace DarIdadod::Platform::IniFile
