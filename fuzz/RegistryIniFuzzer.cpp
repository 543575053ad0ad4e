// Registry hives and INI files: the input is the hive file of the current
// user (and the user-dirs.dirs the shell folders are answered from). Keys
// and names are taken from the file itself and from the ones the companion
// uses; each is read through Registry and IniFile, then one value is
// written and deleted again. A write must read back, and must leave every
// other value as it was; a deleted value must be gone.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace DarIdadod::Platform;

constexpr std::size_t kMostNames = 1;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "registry: %s\n", what.c_str());
    std::abort();
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        Fail("cannot write " + path);
}

struct Names {
    std::vector<std::string> sections{"SOFTWARE\\QUARVEX\\KIVPLAYERPLUS"};
    std::vector<std::string> keys{"ProgramPath"};
};

// The first few section names and keys of the text, found the plain way.
Names NamesOf(std::string_view text)
{
    Names names;
    while (!text.empty() && (names.sections.size() <= kMostNames || names.keys.size() <= kMostNames)) {
        const std::size_t feed = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, feed));
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
        if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
            if (names.sections.size() <= kMostNames)
                names.sections.emplace_back(line.substr(1, line.find(']') - 1));
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            if (names.keys.size() <= kMostNames)
                names.keys.emplace_back(TrimBlanks(line.substr(0, equals)));
        }
    }
    return names;
}

bool SameValue(const std::string& section, const std::string& key, const std::string& otherSection,
               const std::string& otherKey)
{
    const auto normal = [](std::string_view name) {
        name = TrimBlanks(name);
        while (!name.empty() && name.back() == '\\')
            name.remove_suffix(1);
        return TrimBlanks(name);
    };
    return EqualsIgnoringCase(normal(section), normal(otherSection)) && EqualsIgnoringCase(key, otherKey);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DarIdadod::Fuzz::UseScratchHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string hive = Registry::HiveFilePath(Hive::CurrentUser);
    const std::string configHome = std::getenv("XDG_CONFIG_HOME");
    static const bool folders = [&] {
        std::error_code error;
        std::filesystem::create_directories(configHome + "/QUARVEX", error);
        return !error;
    }();
    if (!folders)
        Fail("cannot make the hive's folder");
    WriteFile(hive, text);
    WriteFile(configHome + "/user-dirs.dirs", text);

    const Names names = NamesOf(text);
    std::vector<std::optional<std::string>> before;
    for (const std::string& section : names.sections) {
        Registry::KeyExists(Hive::CurrentUser, section);
        Registry::ReadString(Hive::CurrentUser, section, names.keys.back());
        for (const std::string& key : names.keys)
            before.push_back(IniFile::ReadValue(hive, section, key));
    }
    Registry::ReadString(Hive::CurrentUser, Registry::kShellFoldersKey, "Personal");

    // One value of the file (or a new one) is changed, then removed.
    const std::string& section = names.sections[size % names.sections.size()];
    const std::string& key = names.keys[(size / 7) % names.keys.size()];
    const std::string value = " 7, \"x\" ";
    if (IniFile::WriteValue(hive, section, key, value)) {
        if (IniFile::ReadValue(hive, section, key) != std::string(TrimBlanks(value)))
            Fail("a written value does not read back: [" + section + "] " + key);
        std::size_t index = 0;
        for (const std::string& otherSection : names.sections) {
            for (const std::string& otherKey : names.keys) {
                const auto& old = before[index++];
                if (!SameValue(section, key, otherSection, otherKey)
                    && IniFile::ReadValue(hive, otherSection, otherKey) != old)
                    Fail("writing [" + section + "] " + key + " changed [" + otherSection + "] " + otherKey);
            }
        }
    }
    if (IniFile::DeleteValue(hive, section, key) && IniFile::ReadValue(hive, section, key))
        Fail("a deleted value is still there: [" + section + "] " + key);
    return 0;
}
