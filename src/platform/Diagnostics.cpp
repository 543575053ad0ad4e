/*
 * Reads DARIDADOD2_DEBUG once per process, wraps it in commas and matches whole area names against
 * it, writing each selected line under a mutex.
 */
#include "platform/Diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace DarIdadod::Platform {

namespace {

const std::string& SelectedAreas()
{
    static const std::string areas = [] {
        const char* value = std::getenv("DARIDADOD2_DEBUG");
        // Wrapping keeps matches whole: "net,session" becomes ",net,session,", which contains
        // ",net," but not ",ne,"; an unset variable leaves the text empty and turns every area
        // off.
        return value ? "," + std::string(value) + "," : std::string();
    }();
    return areas;
}

}  // namespace

bool DiagnosticsEnabled(std::string_view area)
{
    const std::string& areas = SelectedAreas();
    if (areas.empty())
        return false;
    return areas.find(",all,") != std::string::npos
        || areas.find("," + std::string(area) + ",") != std::string::npos;
}

void DiagnosticLine(std::string_view area, std::string_view text)
{
    if (!DiagnosticsEnabled(area))
        return;
    static std::mutex outputLock;  // keeps lines of different threads whole
    std::lock_guard lock(outputLock);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(area.size()), area.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

}  // namespace DarIdadod::Platform
