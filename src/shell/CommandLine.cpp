/*
 * Turns the argument list into a CommandLine. Help and version are found by looking at each
 * argument on its own, and help wins wherever it appears. Otherwise the non-empty arguments are
 * joined by single blanks and compared as one exact string with the known switches. A line that
 * matches none is kept for reporting, and the program still starts normally.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace DarIdadod::Shell {

namespace {

bool IsOneOf(const std::string& argument, std::initializer_list<std::string_view> names)
{
    // An exact, case-sensitive match with one of the names.
    return std::find(names.begin(), names.end(), argument) != names.end();
}

// The command line as the system sees it: empty arguments are no arguments.
std::string JoinedLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        if (!line.empty())
            line += ' ';
        line += argument;
    }
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (const std::string& argument : arguments) {
        // Help returns at once, so ["-V", "-h"] gives Help, and so does ["-h", "-V"].
        if (IsOneOf(argument, {"--help", "-h"})) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        // Only a still-normal start becomes Version; repeating the flag changes nothing.
        if (IsOneOf(argument, {"--version", "-V"}) && line.action == CommandLine::Action::Start)
            line.action = CommandLine::Action::Version;
    }
    // Help and version never look at the switches.
    if (line.action != CommandLine::Action::Start)
        return line;

    const std::string whole = JoinedLine(arguments);
    // These two switches and an empty line are a normal start that is not reported.
    if (whole.empty() || whole == "/kivplayer" || whole == "/kivaudio")
        return line;
    if (whole == "/tray") {
        line.startHidden = true;
    } else if (whole == "/reg") {
        line.action = CommandLine::Action::Register;
    } else if (whole == "/anyreg") {
        line.action = CommandLine::Action::Register;
        line.announcement = "try firewall reg for any protocol ....";
    } else if (whole == "/tcpreg") {
        line.action = CommandLine::Action::Register;
        line.protocol = CommandLine::kProtocolTcp;
        line.announcement = "try firewall reg for tcp protocol ....";
    } else if (whole == "/udpreg") {
        line.action = CommandLine::Action::Register;
        line.protocol = CommandLine::kProtocolUdp;
        line.announcement = "try firewall reg for udp protocol ....";
    } else if (whole == "/unreg") {
        line.action = CommandLine::Action::Unregister;
    } else if (whole == "/buildinfo") {
        line.action = CommandLine::Action::BuildInfo;
    } else {
        // Reported and ignored: the action stays Start.
        line.unknownLine = whole;
    }
    return line;
}

std::string CommandLineUsage(const std::string& program)
{
    // Keep this text in line with the switches handled in ParseCommandLine.
    return "Usage: " + program + " [--help] [--version] [SWITCH]\n"
           "The DarIdadod2 companion: phones on the network drive this PC's players, mouse, keyboard and power.\n"
           "Without a display it runs headless and reads commands from standard input (see man daridadod2).\n"
           "\n"
           "  --help, -h     print this help and exit\n"
           "  --version, -V  print the version and exit\n"
           "\n"
           "One switch, exactly as written (case matters; anything else starts normally):\n"
           "  /tray          start hidden in the notification area\n"
           "  /reg, /anyreg, /tcpreg, /udpreg\n"
           "                 firewall registration, then exit (see man daridadod2)\n"
           "  /unreg         remove the firewall registration and delete the settings\n"
           "                 (daridadod.ini and daridadod.sqlite), then exit\n"
           "  /buildinfo     write the build information to a temporary file, open it, exit\n"
           "  /kivplayer, /kivaudio\n"
           "                 start normally\n"
           "\n"
           "Exit status: 0 done, 1 could not start.\n";
}

std::string UnknownArgumentLine(const std::string& program, const std::string& argument)
{
    // Control characters would break the line.
    std::string shown = argument;
    // Bytes below 0x20 and 0x7F become "?"; bytes of 0x80 and above are kept, so UTF-8 text passes
    // through. Example: "a\tb" is shown as "a?b".
    std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return program + ": ignoring unknown argument \"" + shown + "\" (see " + program + " --help)";
}

}  // namespace DarIdadod::Shell
