/*
 * Turns the player's command line into LaunchArguments, and packs the playlist and tab of a second
 * launch into zero-terminated parts for the running player, then reads them back. A hand-over
 * keeps only those two fields.
 */
#include "LaunchArguments.h"

#include <filesystem>

namespace DarIdadod::StandIn {

namespace {

// A switch starts with "/" like an absolute path does; an existing file is
// the playlist, and so is anything that is not a switch.
bool IsPlaylistArgument(const std::string& argument)
{
    // The error_code overload turns a missing path into false instead of an exception.
    std::error_code error;
    return !argument.empty() && (argument.front() != '/' || std::filesystem::is_regular_file(argument, error));
}

}  // namespace

LaunchArguments ParseLaunchArguments(const std::vector<std::string>& arguments)
{
    LaunchArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Switches are tested before the playlist check. "/opentab" with nothing after it falls
        // through and is ignored unless such a file exists. Only the first playlist argument is
        // kept.
        if (argument == "/fullscreen")
            parsed.fullscreen = true;
        else if (argument == "/daridadod2" || argument == "/daridadod2_android" || argument == "/daridadod2_ios")
            parsed.launchMarker = argument;
        else if (argument == "/opentab" && i + 1 < arguments.size())
            parsed.openTab = arguments[++i];
        else if (!parsed.playlistFile && IsPlaylistArgument(argument))
            parsed.playlistFile = argument;
        else
            parsed.ignored.push_back(argument);
    }
    return parsed;
}

std::string EncodeHandOver(const LaunchArguments& launch)
{
    std::string bytes;
    if (launch.playlistFile) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*launch.playlistFile, error);
        // Made absolute because the running player may have another working directory; if that
        // fails, the path goes as given.
        bytes += std::string("playlist") + '\0' + (error ? *launch.playlistFile : absolute.string()) + '\0';
    }
    if (launch.openTab)
        bytes += std::string("tab") + '\0' + *launch.openTab + '\0';
    return bytes;
}

LaunchArguments DecodeHandOver(const std::string& bytes)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            break;  // an unterminated part is no part
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    LaunchArguments launch;
    // Parts are read as key and value pairs. An odd last part is dropped, and a repeated key keeps
    // its last value.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] == "playlist")
            launch.playlistFile = parts[i + 1];
        else if (parts[i] == "tab")
            launch.openTab = parts[i + 1];
    }
    return launch;
}

}  // namespace DarIdadod::StandIn
