/*
 * Converts text between UTF-8 and UTF-16, hashes bytes with SHA-256 through OpenSSL, reads and
 * edits keys of an INI-style machine hive file, and reads an executable's version text. The hive
 * functions share one scheme: ReadLines loads the file, IsSection recognises headers, and
 * SectionKey normalises both headers and requested key paths so they compare case-insensitively.
 * FileVersion prefers a sidecar text file and falls back to ElfSection, which looks up a named
 * section in the raw bytes of a 64-bit ELF image.
 */
#include "platform/Interim.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace DarIdadod::Platform {

namespace {

// Encodes one code point in 1 to 4 bytes chosen by its range; U+20AC gives E2 82 AC. Its only
// caller here passes values no larger than 0x10FFFF.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Whitespace is what std::isspace accepts in the current locale.
std::string Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

std::string SectionKey(std::string_view path)
{
    std::string key = Trim(path);
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return key;
}

std::string MachineHivePath()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    // The text before the first colon is used as it stands, relative or not; an unset or empty
    // variable, or one starting with a colon, falls back to /etc/xdg.
    std::string first = (dirs && *dirs) ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "/etc/xdg";
    if (first.empty())
        first = "/etc/xdg";
    return first + "/QUARVEX/registry.ini";
}

// A file that cannot be opened yields no lines; the CR of each CRLF is dropped so such files
// compare like LF ones.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* key)
{
    const std::string trimmed = Trim(line);
    // A header needs "[" and "]" at the ends of the trimmed line; key receives the normalised text
    // between them.
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    *key = SectionKey(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return true;
}

std::string ElfSection(const std::string& bytes, std::string_view wanted)
{
    // Only 64-bit ELF images are read; anything shorter than an ELF header or of another class
    // gives an empty string.
    if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0
        || bytes[EI_CLASS] != ELFCLASS64)
        return {};
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    // The section header table must lie inside the buffer and the name-table index must be in
    // range before section() reads any entry.
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum
        || header.e_shoff + static_cast<std::uint64_t>(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size())
        return {};
    auto section = [&](unsigned index) {
        Elf64_Shdr entry;
        std::memcpy(&entry, bytes.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof entry);
        return entry;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    if (names.sh_offset + names.sh_size > bytes.size())
        return {};
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr entry = section(i);
        // A name offset beyond the name table is skipped, and strnlen is bounded by the table's
        // remaining size so a name without a NUL cannot run past it.
        if (entry.sh_name >= names.sh_size)
            continue;
        const char* name = bytes.data() + names.sh_offset + entry.sh_name;
        const std::size_t room = names.sh_size - entry.sh_name;
        if (std::string_view(name, strnlen(name, room)) != wanted || entry.sh_offset + entry.sh_size > bytes.size())
            continue;
        const std::string_view text(bytes.data() + entry.sh_offset, entry.sh_size);
        // The section's text ends at its first NUL byte, or at the section's end when it has none.
        return std::string(text.substr(0, text.find('\0')));
    }
    return {};
}

}  // namespace

// Decodes by lead byte: the top bits give the length, and every continuation byte must match
// 10xxxxxx. A rejected sequence costs one U+FFFD and advances a single byte, so decoding picks up
// again at the next byte. C3 A9 gives 0x03 << 6 | 0x29, U+00E9.
std::u16string Utf8ToUtf16(std::string_view text, bool* lossless)
{
    std::u16string out;
    bool clean = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // minimum[length] is the smallest value that needs that many bytes, so overlong forms
        // fail: C0 80 decodes to 0, below 0x80, and is refused.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= minimum[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out += u'\uFFFD';
            clean = false;
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        // Values above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
        // 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    // lossless is false when at least one replacement character was produced.
    if (lossless)
        *lossless = clean;
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate joins only with a directly following low one; any surrogate left
        // unpaired becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::string Utf16LeBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // Low byte first for each unit.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd final byte is dropped, since it cannot form a whole unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest is written as lowercase hex, two characters per byte, 64 for SHA-256; an OpenSSL
    // failure gives an empty string.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

// Collects name=value lines from every section whose header matches keyPath, so a key written in
// several sections is merged. A matching but empty section gives an empty map and no matching
// section gives nothing; lines starting with ";" are skipped and, for a repeated name, the first
// value is kept.
std::optional<std::map<std::string, std::string>> ReadMachineKey(std::string_view keyPath)
{
    const std::string wanted = SectionKey(keyPath);
    std::optional<std::map<std::string, std::string>> values;
    bool inside = false;
    for (const std::string& line : ReadLines(MachineHivePath())) {
        std::string key;
        if (IsSection(line, &key)) {
            inside = key == wanted;
            if (inside && !values)
                values.emplace();
            continue;
        }
        const std::string trimmed = Trim(line);
        const std::size_t equals = trimmed.find('=');
        if (!inside || trimmed.empty() || trimmed.front() == ';' || equals == std::string::npos)
            continue;
        values->emplace(Trim(std::string_view(trimmed).substr(0, equals)), Trim(std::string_view(trimmed).substr(equals + 1)));
    }
    return values;
}

// Rewrites existing lines of the section as name=value, dropping their original spacing, and
// inserts the remaining names in ascending order just before the next section header, or at the
// end of the file when the section is last.
bool WriteMachineValues(std::string_view keyPath, const std::map<std::string, std::string>& values)
{
    const std::string path = MachineHivePath();
    std::vector<std::string> lines = ReadLines(path);
    const std::string wanted = SectionKey(keyPath);
    std::map<std::string, std::string> pending = values;
    std::size_t sectionEnd = lines.size();
    bool found = false;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string key;
        if (IsSection(lines[i], &key)) {
            // sectionEnd becomes the header that closes the wanted section; when the section
            // occurs more than once, a later occurrence overrides it.
            if (inside)
                sectionEnd = i;
            inside = key == wanted;
            found = found || inside;
            continue;
        }
        const std::size_t equals = lines[i].find('=');
        if (!inside || equals == std::string::npos)
            continue;
        const std::string name = Trim(std::string_view(lines[i]).substr(0, equals));
        if (auto entry = pending.find(name); entry != pending.end()) {
            lines[i] = name + "=" + entry->second;
            pending.erase(entry);
        }
    }
    std::vector<std::string> added;
    if (!found) {
        // A new section is separated from earlier text by a blank line, and its header keeps
        // keyPath as given rather than the upper-cased key.
        if (!lines.empty() && !Trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(keyPath) + "]");
        sectionEnd = lines.size();
    }
    for (const auto& [name, value] : pending)
        added.push_back(name + "=" + value);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), added.begin(), added.end());
    std::error_code error;
    // A failure to create the folder is not checked; it leaves the file unopened, and the failed
    // stream then makes the flush report false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << '\n';
    // The file is truncated and written whole, so every line not touched above goes back
    // unchanged.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text.str();
    return static_cast<bool>(file.flush());
}

std::string FileVersion(const std::string& path)
{
    std::ifstream sidecar(path + ".fileversion", std::ios::binary);
    // An existing sidecar decides even when empty: only its trimmed first line is returned and the
    // executable is not read.
    if (sidecar) {
        std::string text((std::istreambuf_iterator<char>(sidecar)), std::istreambuf_iterator<char>());
        return Trim(text.substr(0, text.find('\n')));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ElfSection(bytes, ".fileversion");
}

}  // namespace DarIdadod::Platform
