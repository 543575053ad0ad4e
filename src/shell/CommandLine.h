#pragma once

// The companion's command line. "--help" and "--version" print and exit.
// Otherwise the arguments, joined by single blanks the way a Windows-style
// command line reads, are compared as one string and case-sensitively with
// the installer and start switches: "/tray" starts hidden, the firewall
// switches, "/unreg" and "/buildinfo" act and end at once, and any other
// line (including "/tray /x" and "/TRAY") is a normal start.

#include <string>
#include <vector>

namespace DarIdadod::Shell {

struct CommandLine {
    enum class Action {
        Start,       // normal start
        Help,        // --help
        Version,     // --version
        Register,    // "/reg", "/anyreg", "/tcpreg", "/udpreg"
        Unregister,  // "/unreg"
        BuildInfo,   // "/buildinfo"
    };
    // The firewall protocol numbers of a registration.
    static constexpr int kProtocolAny = 256;
    static constexpr int kProtocolTcp = 6;
    static constexpr int kProtocolUdp = 17;

    Action action = Action::Start;
    bool startHidden = false;  // "/tray"
    int protocol = kProtocolAny;  // Register only
    // What the switch prints before it acts ("try firewall reg for ..."); empty for none.
    std::string announcement;
    // The line when it is neither empty nor a switch: reported and ignored.
    std::string unknownLine;
};

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineUsage(const std::string& program);

// The one line that reports an ignored argument.
std::string UnknownArgumentLine(const std::string& program, const std::string& argument);

}  // namespace DarIdadod::Shell
