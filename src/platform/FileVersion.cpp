/*
 * Finds a file's version text in two places: a sidecar file named after it with ".fileversion"
 * appended, and otherwise a ".fileversion" section inside it when it is a little-endian ELF file.
 * ElfFile opens the file read-only, remembers its size and reads only byte ranges proven to lie
 * inside it, so a truncated or forged header yields no text rather than a read past the end.
 * Either source is cut at its first NUL, trimmed of blanks and limited to kTextLimit bytes; an
 * empty result means no version was found.
 */
#include "platform/FileVersion.h"

#include "platform/Files.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <elf.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Platform {

namespace {

constexpr std::string_view kSectionName = ".fileversion";
constexpr std::string_view kSidecarSuffix = ".fileversion";

// A version text is a few characters; nothing longer is read.
constexpr std::size_t kTextLimit = 4096;

// Extended numbering allows more sections than the 16-bit field; no real
// executable has this many, and the bound keeps a forged header cheap.
constexpr std::uint64_t kSectionCountLimit = 1u << 20;

std::string VersionText(std::string_view bytes)
{
    // find returns npos when there is no NUL, and substr then keeps the whole text.
    return std::string(TrimBlanks(bytes.substr(0, bytes.find('\0'))));
}

class ElfFile {
public:
    explicit ElfFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
        struct stat info{};
        if (fd_.IsValid() && ::fstat(fd_.Get(), &info) == 0 && S_ISREG(info.st_mode))
            size_ = static_cast<std::uint64_t>(info.st_size);
        else
            fd_.Reset();
    }

    // Reads exactly `count` bytes at `offset`; false for any part outside the file.
    bool ReadAt(std::uint64_t offset, void* buffer, std::uint64_t count) const
    {
        // Comparing count with size_ - offset instead of adding the two avoids overflow on forged
        // offsets.
        if (!fd_.IsValid() || offset > size_ || count > size_ - offset)
            return false;
        auto* bytes = static_cast<char*>(buffer);
        while (count > 0) {
            const ssize_t read = ::pread(fd_.Get(), bytes, count, static_cast<off_t>(offset));
            if (read < 0 && errno == EINTR)
                continue;
            // 0 means the file ended early, for example because it shrank after its size was
            // taken; that counts as a failure.
            if (read <= 0)
                return false;
            bytes += read;
            offset += static_cast<std::uint64_t>(read);
            count -= static_cast<std::uint64_t>(read);
        }
        return true;
    }

    // The identification bytes, when the file is a little-endian ELF file.
    std::optional<unsigned char> ElfClass() const
    {
        unsigned char ident[EI_NIDENT];
        if (!ReadAt(0, ident, sizeof ident) || ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1
            || ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3 || ident[EI_DATA] != ELFDATA2LSB)
            return std::nullopt;
        return ident[EI_CLASS];
    }

    // The contents of the named section, when the section table is sound.
    template <typename Header, typename SectionHeader>
    std::optional<std::string> Section(std::string_view name) const
    {
        Header header{};
        // e_shoff 0 means there is no section table; an entry size smaller than the structure
        // would make each read spill into the next entry.
        if (!ReadAt(0, &header, sizeof header) || header.e_shoff == 0 || header.e_shentsize < sizeof(SectionHeader))
            return std::nullopt;
        const std::uint64_t tableOffset = header.e_shoff;
        const std::uint64_t entrySize = header.e_shentsize;

        SectionHeader first{};
        if (!ReadAt(tableOffset, &first, sizeof first))
            return std::nullopt;
        // With many sections the counts live in the first section header.
        const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
        const std::uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : first.sh_link;
        // With entrySize at most 65535 and count at most 2^20 the product cannot overflow; for
        // example 30 entries of 64 bytes at offset 4096 need a file of at least 6016 bytes.
        if (count == 0 || count > kSectionCountLimit || namesIndex >= count
            || entrySize * count > size_ || tableOffset > size_ - entrySize * count)
            return std::nullopt;

        SectionHeader names{};
        // The section-name table must have bytes in the file, so SHT_NOBITS or bounds outside the
        // file end the search.
        if (!ReadAt(tableOffset + namesIndex * entrySize, &names, sizeof names) || names.sh_type == SHT_NOBITS
            || names.sh_offset > size_ || names.sh_size > size_ - names.sh_offset)
            return std::nullopt;

        // Comparing the name together with its NUL rejects longer names sharing the prefix:
        // ".fileversion2" differs at its thirteenth byte.
        const std::string wanted = std::string(name) + '\0';
        std::string candidate(wanted.size(), '\0');
        for (std::uint64_t index = 0; index < count; ++index) {
            SectionHeader section{};
            if (!ReadAt(tableOffset + index * entrySize, &section, sizeof section))
                return std::nullopt;
            // The name with its NUL must lie inside the name table.
            if (section.sh_name >= names.sh_size || candidate.size() > names.sh_size - section.sh_name
                || !ReadAt(names.sh_offset + section.sh_name, candidate.data(), candidate.size())
                || candidate != wanted)
                continue;
            // The first section with the wanted name decides; if its bytes are not in the file
            // there is no result.
            if (section.sh_type == SHT_NOBITS || section.sh_offset > size_ || section.sh_size > size_ - section.sh_offset)
                return std::nullopt;
            std::string contents(std::min<std::uint64_t>(section.sh_size, kTextLimit), '\0');
            if (!ReadAt(section.sh_offset, contents.data(), contents.size()))
                return std::nullopt;
            return contents;
        }
        return std::nullopt;
    }

private:
    UniqueFd fd_;
    std::uint64_t size_ = 0;
};

std::string ElfSectionText(const std::string& path)
{
    // The section headers are read straight into the platform's structures.
    if constexpr (std::endian::native != std::endian::little)
        return {};
    const ElfFile file(path);
    std::optional<std::string> contents;
    const std::optional<unsigned char> elfClass = file.ElfClass();
    // Any other class, or a file that is not ELF, leaves contents empty.
    if (elfClass == ELFCLASS64)
        contents = file.Section<Elf64_Ehdr, Elf64_Shdr>(kSectionName);
    else if (elfClass == ELFCLASS32)
        contents = file.Section<Elf32_Ehdr, Elf32_Shdr>(kSectionName);
    return contents ? VersionText(*contents) : std::string();
}

std::string SidecarText(const std::string& path)
{
    const std::optional<std::string> bytes = ReadFileBytes(path + std::string(kSidecarSuffix), kTextLimit);
    return bytes ? VersionText(*bytes) : std::string();
}

}  // namespace

std::string FileVersion(const std::string& path)
{
    std::string text = SidecarText(path);
    return text.empty() ? ElfSectionText(path) : text;
}

std::string RunningExecutableFileVersion()
{
    const std::string executable = SystemInfo::ExecutablePath();
    std::string text = executable.empty() ? std::string() : SidecarText(executable);
    // /proc/self/exe names the image actually running, even if the path on disk has since changed.
    return text.empty() ? ElfSectionText("/proc/self/exe") : text;
}

}  // namespace DarIdadod::Platform
