#pragma once

// One-line diagnostics on standard error for people who need to see why
// discovery or a session misbehaves. Selected per area with
// DARIDADOD2_DEBUG=<comma-separated areas> (or "all"); off and cheap by default.

#include <string_view>

namespace DarIdadod::Platform {

bool DiagnosticsEnabled(std::string_view area);

void DiagnosticLine(std::string_view area, std::string_view text);

}  // namespace DarIdadod::Platform
