/*
 * Tests FileVersion, which takes a version text first from a ".fileversion" sidecar file beside
 * the path, or else from a ".fileversion" section of a little-endian ELF file. It returns "" when
 * neither gives one. ElfImage builds a small valid image of either ELF class, which the failure
 * cases then damage one field at a time. VersionOf writes the bytes to a file and reads its
 * version. The expected results show the text is cut at its first NUL and trimmed of blanks.
 */
#include "platform/FileVersion.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <functional>
#include <vector>

namespace DarIdadod::Platform {
namespace {

using Test::TempHome;
using Test::WriteTextFile;

// A minimal ELF file: header, section names, the version text, and the
// section table (null section, names, version) at the end.
template <typename Header, typename SectionHeader>
struct ElfImage {
    // ELF header; e_shoff points at the section table that Bytes appends last.
    Header header{};
    // Three section headers: the all-zero null section at index 0, the name table at index 1 and
    // the version section at index 2.
    std::vector<SectionHeader> sections;
    // Section name string table; its offsets are what sh_name refers to.
    std::string names;
    // Bytes of the version section, written unchanged.
    std::string contents;

    // Lays the file out as header, names, contents, section table. For a 64-bit image with
    // ".fileversion", the 64-byte header is followed by 24 bytes of names (11 + 12 + 1), so the
    // contents start at offset 88.
    ElfImage(unsigned char elfClass, std::string_view sectionName, std::string_view text) : contents(text)
    {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = elfClass;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_EXEC;
        header.e_ehsize = sizeof(Header);
        header.e_shentsize = sizeof(SectionHeader);
        // The leading NUL makes offset 0 an empty name, and ".shstrtab" sits at offset 1. The 11
        // bytes before the section name put that name at offset 11, which is the sh_name used
        // below.
        names = std::string("\0.shstrtab\0", 11) + std::string(sectionName) + '\0';
        sections.resize(3);
        sections[1].sh_name = 1;
        sections[1].sh_type = SHT_STRTAB;
        sections[1].sh_offset = sizeof(Header);
        sections[1].sh_size = names.size();
        sections[2].sh_name = 11;
        sections[2].sh_type = SHT_PROGBITS;
        sections[2].sh_offset = sizeof(Header) + names.size();
        sections[2].sh_size = contents.size();
        // The section table follows the contents directly, so any change to names or contents must
        // also move this offset.
        header.e_shoff = sizeof(Header) + names.size() + contents.size();
        header.e_shnum = 3;
        header.e_shstrndx = 1;
    }

    std::string Bytes() const
    {
        // The structs are copied raw in the host's byte order, which matches the ELFDATA2LSB
        // marking only on a little-endian host.
        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes += names + contents;
        for (const SectionHeader& section : sections)
            bytes.append(reinterpret_cast<const char*>(&section), sizeof section);
        return bytes;
    }
};

using Elf64Image = ElfImage<Elf64_Ehdr, Elf64_Shdr>;
using Elf32Image = ElfImage<Elf32_Ehdr, Elf32_Shdr>;

class FileVersionTest : public ::testing::Test {
protected:
    // Writes the bytes to path_ and returns what FileVersion reads from it.
    std::string VersionOf(const std::string& bytes)
    {
        WriteTextFile(path_, bytes);
        return FileVersion(path_);
    }

    TempHome home_;
    // path_ lies inside the TempHome; its sidecar is path_ with ".fileversion" added.
    std::string path_ = home_.File("bin/player");
};

TEST_F(FileVersionTest, ReadsTheSectionOfBothElfClasses)
{
    // The first image's section ends in a NUL that is not part of the result. In the third, " 3, 1
    // \0tail" gives "3, 1": the text is cut at the NUL and trimmed.
    EXPECT_EQ(VersionOf(Elf64Image(ELFCLASS64, ".fileversion", std::string("2, 2, 0, 0\0", 11)).Bytes()), "2, 2, 0, 0");
    EXPECT_EQ(VersionOf(Elf32Image(ELFCLASS32, ".fileversion", "1.0.3.7").Bytes()), "1.0.3.7");
    EXPECT_EQ(VersionOf(Elf64Image(ELFCLASS64, ".fileversion", std::string(" 3, 1 \0tail", 11)).Bytes()), "3, 1");

    // Extended numbering: the counts live in the first section header.
    Elf64Image extended(ELFCLASS64, ".fileversion", "4, 0, 0, 1");
    // With e_shnum 0 and e_shstrndx SHN_XINDEX, the real section count is in sh_size of section 0
    // and the name table index is in its sh_link.
    extended.header.e_shnum = 0;
    extended.header.e_shstrndx = SHN_XINDEX;
    extended.sections[0].sh_size = 3;
    extended.sections[0].sh_link = 1;
    EXPECT_EQ(VersionOf(extended.Bytes()), "4, 0, 0, 1");
}

TEST_F(FileVersionTest, DamagedOrForeignFilesGiveNoVersion)
{
    using Change = std::function<void(Elf64Image&)>;
    struct Case {
        const char* label;
        Change change;
    };
    // Each case damages one field of an otherwise valid image. The wrapping offsets and sizes
    // check that a sum that overflows does not slip through a bounds check. In "name runs past the
    // name table", the 15-byte table leaves the name at offset 11 only 4 bytes with no closing
    // NUL.
    const Case cases[] = {
        {"other section name", [](Elf64Image& i) { i.names = std::string("\0.shstrtab\0.fileversiox\0", 24); }},
        {"section table beyond the file", [](Elf64Image& i) { i.header.e_shoff = 1u << 30; }},
        {"section table offset wraps", [](Elf64Image& i) { i.header.e_shoff = ~0ull - 8; }},
        {"no section table", [](Elf64Image& i) { i.header.e_shoff = 0; }},
        {"entry size too small", [](Elf64Image& i) { i.header.e_shentsize = 8; }},
        {"name table index out of range", [](Elf64Image& i) { i.header.e_shstrndx = 7; }},
        {"name outside the name table", [](Elf64Image& i) { i.sections[2].sh_name = 500; }},
        {"name runs past the name table", [](Elf64Image& i) { i.sections[1].sh_size = 15; }},
        {"name table beyond the file", [](Elf64Image& i) { i.sections[1].sh_offset = ~0ull - 2; }},
        {"contents beyond the file", [](Elf64Image& i) { i.sections[2].sh_offset = 1u << 30; }},
        {"contents size wraps", [](Elf64Image& i) { i.sections[2].sh_size = ~0ull; }},
        {"contents not in the file", [](Elf64Image& i) { i.sections[2].sh_type = SHT_NOBITS; }},
        {"absurd extended count", [](Elf64Image& i) { i.header.e_shnum = 0; i.sections[0].sh_size = ~0ull; }},
        {"big-endian file", [](Elf64Image& i) { i.header.e_ident[EI_DATA] = ELFDATA2MSB; }},
        {"not ELF", [](Elf64Image& i) { i.header.e_ident[EI_MAG1] = 'X'; }},
    };
    for (const Case& c : cases) {
        Elf64Image image(ELFCLASS64, ".fileversion", "2, 2, 0, 0");
        c.change(image);
        // Every damaged image must give no version rather than a partial or wrong one.
        EXPECT_EQ(VersionOf(image.Bytes()), "") << c.label;
    }

    const std::string whole = Elf64Image(ELFCLASS64, ".fileversion", "2, 2, 0, 0").Bytes();
    // The cuts are: empty, inside the magic, one byte short of the header, and one byte short of
    // the last section header.
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, sizeof(Elf64_Ehdr) - 1, whole.size() - 1})
        EXPECT_EQ(VersionOf(whole.substr(0, size)), "") << "cut at " << size;
    EXPECT_EQ(FileVersion(home_.File("missing")), "");
}

TEST_F(FileVersionTest, ASidecarFileComesFirst)
{
    const std::string elf = Elf64Image(ELFCLASS64, ".fileversion", "1, 0, 0, 0").Bytes();
    // The sidecar wins over the section, and its trailing newline is trimmed away.
    WriteTextFile(path_ + ".fileversion", "3, 1, 4, 1\n");
    EXPECT_EQ(VersionOf(elf), "3, 1, 4, 1");
    WriteTextFile(path_ + ".fileversion", " \n");
    // A sidecar with only blanks is ignored, so the ELF section is used again.
    EXPECT_EQ(VersionOf(elf), "1, 0, 0, 0") << "an empty sidecar says nothing";
    WriteTextFile(path_ + ".fileversion", "5.0");
    // The sidecar alone is enough, even when the file itself is a shell script with no ELF
    // section.
    EXPECT_EQ(VersionOf("#!/bin/sh\n"), "5.0");
}

TEST_F(FileVersionTest, OurExecutablesCarryTheProductVersion)
{
    // This test program is linked with the generated section, as every executable is.
    EXPECT_EQ(RunningExecutableFileVersion(), DARIDADOD2_FILE_VERSION);
    // Both the running program and its own file through /proc/self/exe must give the version the
    // build defines.
    EXPECT_EQ(FileVersion("/proc/self/exe"), DARIDADOD2_FILE_VERSION);
}

}  // namespace
}  // namespace DarIdadod::Platform
