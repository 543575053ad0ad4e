#pragma once

// The switches that act and end start-up at once: the firewall registration
// ("/reg", "/anyreg", "/tcpreg", "/udpreg"), "/unreg" and "/buildinfo".

#include "shell/CommandLine.h"

#include <string>

namespace DarIdadod::Shell {

// The 32 bytes of the build information file.
inline constexpr const char* kBuildInformation = "Protocol : V1.6\r\nDate : 20201015";

// Runs a Register, Unregister or BuildInfo command line and returns the exit
// code (firewall failures end the process as success does). `withDisplay`
// opens the build information with the desktop's application; without one
// its path is printed.
int RunInstallerSwitch(const CommandLine& line, bool withDisplay);

// Writes the build information to a new "QX....tmp" file in the companion's
// private files folder; its path, or empty when it could not be written.
std::string WriteBuildInformationFile();

}  // namespace DarIdadod::Shell
