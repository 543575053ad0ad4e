#include "bridges/PlaylistFiles.h"

#include "bridges/PlayerInstall.h"
#include "bridges/PlayerKind.h"
#include "bridges/PlayerLaunch.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "platform/WireNames.h"

#include <algorithm>

namespace DarIdadod::Services {

namespace {

// The byte-order mark, then the text as UTF-16LE. The markup is ASCII, so
// the mapping of the whole text touches only the names, which UTF-16 could
// not otherwise carry when they are not UTF-8.
std::string Utf16FileBytes(const std::string& text)
{
    return "\xFF\xFE" + Platform::Utf16LeBytes(Platform::Utf8ToUtf16(Platform::NameToWire(text)));
}

// A line break in a path would add lines of the phone's choosing to the list.
bool HasLineBreak(const MediaItemList& items)
{
    return std::any_of(items.begin(), items.end(), [](const _MediaItem_t& item) {
        return item.path.find_first_of("\r\n") != std::string::npos;
    });
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

}  // namespace

MediaItemList MakeMediaItems(const std::vector<std::string>& paths)
{
    MediaItemList items;
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of('/');
        items.push_back({path, slash == std::string::npos ? path : path.substr(slash + 1)});
    }
    return items;
}

std::string AsxPlaylistText(const MediaItemList& items)
{
    std::string text = "<asx version=\"3.1\" select=\"0\">\r\n";
    for (const _MediaItem_t& item : items) {
        text += "<entry>\r\n";
        text += "<title>" + item.title + "</title>\r\n";
        text += "<ref href=\"" + item.path + "\"/>\r\n";
        text += "</entry>\r\n";
    }
    text += "</asx>\r\n";
    return text;
}

std::string PlsPlaylistText(const MediaItemList& items)
{
    std::string text = "[playlist]\r\n";
    text += "NumberOfEntries=" + std::to_string(items.size()) + "\r\n";
    text += "Version=2\r\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        text += "File" + n + "=" + items[i].path + "\r\n";
        text += "Title" + n + "=" + items[i].title + "\r\n";
        text += "Length" + n + "=-1\r\n";
    }
    return text;
}

// Both lists go to the companion's private folder, where no other user can
// plant a link at the name or read the list.
std::string WriteAsxPlaylist(const MediaItemList& items)
{
    if (HasLineBreak(items))
        return {};
    std::string path;
    const Platform::UniqueFd file = Platform::CreateUniqueFile(Platform::PrivateFilesFolder(), "QX", path);
    return file.IsValid() && Platform::WriteAll(file.Get(), Utf16FileBytes(AsxPlaylistText(items))) ? path
                                                                                                    : std::string();
}

std::string WritePlsPlaylist(const MediaItemList& items)
{
    if (HasLineBreak(items))
        return {};
    std::string reserved;
    if (!Platform::CreateUniqueFile(Platform::PrivateFilesFolder(), "QX", reserved).IsValid())
        return {};
    // The reserved .tmp name stays behind, empty, as it always has.
    const std::string path = reserved + ".pls";
    return Platform::WriteNewFile(path, Utf16FileBytes(PlsPlaylistText(items))) ? path : std::string();
}

int LaunchVideoPlayerWithPlaylist(int kind, const MediaItemList& items)
{
    using namespace AppController;
    if (IsVideoKind(kind)) {
        if (!IsPlayerInstalled(kind))
            return 0;
    } else {
        kind = FirstInstalledKind(PlayerFamily::Video);
        if (kind == 0)
            return 0;
    }
    // A player started without its list would show nothing; better not to start it.
    const std::string path = WriteAsxPlaylist(items);
    if (path.empty())
        return 0;
    LaunchPlayer(kind, false, Quoted(path));
    return 1;
}

void LaunchAudioPlayerWithPlaylist(const MediaItemList& items)
{
    using namespace AppController;
    if (!IsPlayerInstalled(KIVAUDIO))
        return;
    const std::string path = WritePlsPlaylist(items);
    if (!path.empty())
        LaunchPlayer(KIVAUDIO, false, Quoted(path));
}

}  // namespace DarIdadod::Services
