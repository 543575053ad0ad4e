#pragma once

// The usage report: once per start the log server learns which build,
// version, platform and language runs here.

#include <string>
#include <string_view>
#include <thread>

namespace DarIdadod::Shell {

// The report's address: the log server, "/remote/playing" and the values
// guid, build (the edition, blanks removed), version, os (the platform
// name, blanks removed) and lang (the language's setting name), inserted as
// they are.
std::string UsageReportUrl(std::string_view settingName);

// Sends the report on a thread of its own, which the caller joins; nothing
// (no thread) when no log server is configured: the built-in address
// reaches no one. Failures are silent.
std::thread SendUsageReport(std::string_view settingName);

}  // namespace DarIdadod::Shell
