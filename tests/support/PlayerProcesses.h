#pragma once

// The stand-in players a test started, directly or through the companion.
// Started players are detached, so the test finds them by their windows in
// its own runtime folder.

#include <string>
#include <vector>

namespace DarIdadod::Test {

// Installs the stand-in player of the kind ("video64", "audio", ...) for the
// test's home, optionally with a file version; true on success.
bool InstallStandInPlayer(const std::vector<std::string>& environment, const std::string& kind,
                          const std::string& fileVersion = {});

// The command line of a running process, one entry per argument.
std::vector<std::string> ProcessArguments(int pid);

// Kills every other process that owns a window in this home's runtime folder.
void EndWindowOwners();

}  // namespace DarIdadod::Test
