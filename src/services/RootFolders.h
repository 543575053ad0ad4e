#pragma once

// The root tokens of navigation and the folders they stand for. Tokens are
// compared case-sensitively. The user's folders are the XDG user directories;
// the public ones live under the XDG public-share folder. Each folder is
// looked up once per object and kept.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace DarIdadod::Controller {

inline constexpr std::string_view kRootTopLevel = "$(root)";
inline constexpr std::string_view kRootPublic = "$(public)";
inline constexpr std::string_view kRootDrive = "$(drive)";
inline constexpr std::string_view kRootDefault = "$(default)";
inline constexpr std::string_view kRootVideo = "$(video)";
inline constexpr std::string_view kRootMusic = "$(music)";
inline constexpr std::string_view kRootDownloads = "$(downloads)";
inline constexpr std::string_view kRootPublicDownloads = "$(publicdownloads)";

// The rpath that stands for a virtual folder, and for the root folder of a token.
inline constexpr std::string_view kVirtualRpath = "\\";

class CRootFolders {
public:
    // The folder a token stands for: empty for "$(drive)" (whose rpath is an
    // absolute path); nothing for the virtual folders and unknown tokens.
    std::optional<std::string> BaseFolder(std::string_view token);

    // One of "$(publicvideo)" ... "$(publicdownloads)".
    static bool IsPublicFolderToken(std::string_view token);

private:
    std::mutex lock_;  // guards cache_ (navigation and search ask from different threads)
    std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace DarIdadod::Controller
