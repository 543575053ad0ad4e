#include "shell/CommandLine.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace DarIdadod::Shell {

namespace {

// The switches an installer or the autostart entry may pass. Firewall
// registration and the build information file have no counterpart here, so
// each of them starts the companion as it always did.
constexpr std::array<std::string_view, 9> kSwitches = {
    "/reg", "/anyreg", "/tcpreg", "/udpreg", "/unreg", "/tray", "/kivplayer", "/kivaudio", "/buildinfo",
};

bool IsOneOf(const std::string& argument, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), argument) != names.end();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (IsOneOf(argument, {"--help", "-h"})) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (IsOneOf(argument, {"--version", "-V"}) && line.action == CommandLine::Action::Start)
            line.action = CommandLine::Action::Version;
    }
    if (line.action != CommandLine::Action::Start)
        return line;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        if (argument == "/tray")
            line.startHidden = true;
        else if (std::find(kSwitches.begin(), kSwitches.end(), argument) == kSwitches.end())
            line.unknownArguments.push_back(argument);
    }
    return line;
}

std::string CommandLineUsage(const std::string& program)
{
    return "Usage: " + program + " [--help] [--version] [/tray]\n"
           "The DarIdadod2 companion: phones on the network drive this PC's players, mouse, keyboard and power.\n"
           "Without a display it runs headless and reads commands from standard input (see docs/running.md).\n"
           "\n"
           "  --help, -h     print this help and exit\n"
           "  --version, -V  print the version and exit\n"
           "  /tray          start hidden in the notification area\n"
           "\n"
           "The installer switches /reg, /anyreg, /tcpreg, /udpreg, /unreg, /kivplayer, /kivaudio and\n"
           "/buildinfo are accepted and start the companion as usual; any other argument is ignored.\n"
           "\n"
           "Exit status: 0 done, 1 could not start.\n";
}

std::string UnknownArgumentLine(const std::string& program, const std::string& argument)
{
    // Control characters would break the line.
    std::string shown = argument;
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return program + ": ignoring unknown argument \"" + shown + "\" (see " + program + " --help)";
}

}  // namespace DarIdadod::Shell
