#pragma once

// The user's well-known folders, from the XDG base and user directories.

#include <string>

namespace DarIdadod::Platform {

enum class KnownFolder {
    Desktop,
    Documents,
    Downloads,
    Music,
    Pictures,
    Videos,
    Templates,
    PublicShare,
    PublicDesktop,    // the public folders live under the public-share folder
    PublicDocuments,
    PublicDownloads,
    PublicMusic,
    PublicVideos,
};

namespace KnownFolders {

// $HOME, else the home folder of the password database.
std::string Home();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome();

// The first absolute entry of $XDG_CONFIG_DIRS, else /etc/xdg.
std::string SystemConfigFolder();

// The roaming application-data folder: the configuration home.
std::string RoamingAppData();

// A user directory as $XDG_CONFIG_HOME/user-dirs.dirs names it ("$HOME/..."
// or an absolute path), else the usual folder under the home folder
// (Desktop, Documents, Downloads, Music, Pictures, Videos, Templates, Public).
std::string Path(KnownFolder folder);

}  // namespace KnownFolders

}  // namespace DarIdadod::Platform
