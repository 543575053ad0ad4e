#pragma once

// The companion's command line. "--help" and "--version" print and exit;
// everything else starts the companion: the installer and start switches
// ("/reg", "/tray", ...) are accepted as they stand, and any other argument
// is reported and ignored.

#include <string>
#include <vector>

namespace DarIdadod::Shell {

struct CommandLine {
    enum class Action { Start, Help, Version };
    Action action = Action::Start;
    bool startHidden = false;                 // "/tray"
    std::vector<std::string> unknownArguments;  // neither a switch nor empty, in order
};

// `arguments` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string CommandLineUsage(const std::string& program);

// The one line that reports an ignored argument.
std::string UnknownArgumentLine(const std::string& program, const std::string& argument);

}  // namespace DarIdadod::Shell
