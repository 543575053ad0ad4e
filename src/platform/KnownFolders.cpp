/*
 * Resolves the home folder, the XDG configuration and data folders, and the well-known user
 * folders from environment variables, the password database and $XDG_CONFIG_HOME/user-dirs.dirs.
 * Path looks a folder up in two tables: public folders are built under the public-share folder,
 * and user folders come from user-dirs.dirs when it names them, else from a fixed name under the
 * home folder. Each lookup reads the environment and the file again; nothing is kept between
 * calls.
 */
#include "platform/KnownFolders.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace DarIdadod::Platform::KnownFolders {

namespace {

// user-dirs.dirs is a few lines; anything much larger is not one.
constexpr std::size_t kUserDirsLimit = 64 * 1024;

// One row linking a folder to its variable in user-dirs.dirs and to the name used under the home
// folder when the file does not set it.
struct UserDirectory {
    KnownFolder folder;
    std::string_view variable;  // its name in user-dirs.dirs
    std::string_view fallback;  // under the home folder
};

constexpr UserDirectory kUserDirectories[] = {
    {KnownFolder::Desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {KnownFolder::Documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {KnownFolder::Downloads, "XDG_DOWNLOAD_DIR", "Downloads"},
    {KnownFolder::Music, "XDG_MUSIC_DIR", "Music"},
    {KnownFolder::Pictures, "XDG_PICTURES_DIR", "Pictures"},
    {KnownFolder::Videos, "XDG_VIDEOS_DIR", "Videos"},
    {KnownFolder::Templates, "XDG_TEMPLATES_DIR", "Templates"},
    {KnownFolder::PublicShare, "XDG_PUBLICSHARE_DIR", "Public"},
};

struct PublicFolder {
    KnownFolder folder;
    std::string_view name;  // under the public-share folder
};

constexpr PublicFolder kPublicFolders[] = {
    {KnownFolder::PublicDesktop, "Desktop"},     {KnownFolder::PublicDocuments, "Documents"},
    {KnownFolder::PublicDownloads, "Downloads"}, {KnownFolder::PublicMusic, "Music"},
    {KnownFolder::PublicVideos, "Videos"},
};

// The variable's value when it is set to an absolute path; relative values
// are invalid for the XDG base directories and are ignored.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset, empty or relative value gives an empty string, which callers treat as unset.
    return (value && value[0] == '/') ? std::string(value) : std::string();
}

// The shell-quoted value of one user-dirs.dirs line, without quotes and
// backslash escapes.
std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

std::string ExpandUserDirectory(const std::string& value)
{
    constexpr std::string_view kHome = "$HOME";
    // $HOME is replaced only as a whole first component: $HOME/Music becomes <home>/Music, while
    // $HOMEDIR/x is neither expanded nor absolute and gives an empty string.
    if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/'))
        return Home() + value.substr(kHome.size());
    return value.starts_with('/') ? value : std::string();
}

std::string ConfiguredUserDirectory(std::string_view variable)
{
    // The first line naming the variable decides, even when its value turns out empty; lines
    // starting with "#" are skipped.
    const std::optional<std::string> text = ReadFileBytes(ConfigHome() + "/user-dirs.dirs", kUserDirsLimit);
    if (!text)
        return {};
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        const std::string_view line = TrimBlanks(rest.substr(0, feed));
        rest = feed == std::string_view::npos ? std::string_view() : rest.substr(feed + 1);
        const std::size_t equals = line.find('=');
        if (line.starts_with('#') || equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != variable)
            continue;
        std::string path = ExpandUserDirectory(Unquote(TrimBlanks(line.substr(equals + 1))));
        // Trailing slashes are removed, but a bare "/" is kept.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
    return {};
}

}  // namespace

std::string Home()
{
    // An empty $HOME counts as unset; with no password entry either, the root folder is used.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string ConfigHome()
{
    const std::string configured = AbsoluteVariable("XDG_CONFIG_HOME");
    return configured.empty() ? Home() + "/.config" : configured;
}

std::string DataHome()
{
    const std::string configured = AbsoluteVariable("XDG_DATA_HOME");
    return configured.empty() ? Home() + "/.local/share" : configured;
}

std::string SystemConfigFolder()
{
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    std::string_view list = value ? value : "";
    // Relative entries are skipped: with rel:/opt/xdg the result is /opt/xdg.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (entry.starts_with('/'))
            return std::string(entry);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return "/etc/xdg";
}

std::string RoamingAppData()
{
    return ConfigHome();
}

std::string Path(KnownFolder folder)
{
    // A public folder goes through PublicShare once: PublicMusic gives the configured public-share
    // folder, or <home>/Public, followed by /Music.
    for (const PublicFolder& entry : kPublicFolders) {
        if (entry.folder == folder)
            return Path(KnownFolder::PublicShare) + "/" + std::string(entry.name);
    }
    for (const UserDirectory& entry : kUserDirectories) {
        if (entry.folder != folder)
            continue;
        std::string configured = ConfiguredUserDirectory(entry.variable);
        return configured.empty() ? Home() + "/" + std::string(entry.fallback) : configured;
    }
    // A folder in neither table resolves to the home folder.
    return Home();
}

}  // namespace DarIdadod::Platform::KnownFolders
