#include "platform/AutoStart.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/KnownFolders.h"
#include "platform/Text.h"

#include <cerrno>
#include <unistd.h>

namespace DarIdadod::Platform::AutoStart {

namespace {

constexpr std::string_view kEntrySection = "Desktop Entry";

// Inside a quoted Exec argument these four characters take a backslash.
std::string QuoteArgument(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Exec expands %-codes, and every string value of a desktop entry unescapes
// backslash sequences, so both are escaped once more for the stored line.
std::string EscapeValue(std::string_view exec)
{
    std::string value;
    for (const char c : exec) {
        switch (c) {
        case '%': value += "%%"; break;
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\r': value += "\\r"; break;
        case '\t': value += "\\t"; break;
        default: value += c;
        }
    }
    return value;
}

}  // namespace

std::string EntryPath()
{
    return KnownFolders::ConfigHome() + "/autostart/daridadod2.desktop";
}

bool IsEnabled()
{
    const std::string path = EntryPath();
    const std::optional<std::string> exec = IniFile::ReadValue(path, kEntrySection, "Exec");
    const std::optional<std::string> hidden = IniFile::ReadValue(path, kEntrySection, "Hidden");
    return exec && !exec->empty() && hidden.value_or("") != "true";
}

std::string ExecValue(std::string_view executablePath, std::string_view arguments)
{
    std::string exec = QuoteArgument(executablePath);
    if (!arguments.empty())
        exec += " " + std::string(arguments);
    return EscapeValue(exec);
}

bool Enable(const std::string& executablePath, std::string_view arguments)
{
    if (executablePath.empty())
        return false;
    const std::string path = EntryPath();
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=DarIdadod2\n"
                              "Exec=" + ExecValue(executablePath, arguments) + "\n"
                              // The package's icon, for the desktop's list of start-up programs.
                              "Icon=daridadod2\n"
                              "Terminal=false\n";
    return MakeFolders(ParentFolder(path)) && WriteFileAtomically(path, entry);
}

bool Disable()
{
    return ::unlink(EntryPath().c_str()) == 0 || errno == ENOENT;
}

}  // namespace DarIdadod::Platform::AutoStart
