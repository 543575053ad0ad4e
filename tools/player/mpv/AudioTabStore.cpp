/*
 * Loads and saves the audio player's tabs, keeping one playlist file per tab in a folder. The
 * constructor reads files whose names follow the "NNN name.pls" pattern into tabs_, in sorted
 * order. Callers then edit tabs through At, Add and Remove. Save rewrites every tab's file under a
 * name built from the tab's current index, then deletes any other .pls file in the folder.
 */
#include "AudioTabStore.h"

#include "PlaylistReader.h"

#include "bridges/PlaylistFiles.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/WireNames.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace DarIdadod::Mpv {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameBytes = 150;  // a file name holds 255 bytes

// '%' is escaped as well as '/', so Unescape can tell a literal "%2F" in a name from an escaped
// slash; "50%/AC" becomes "50%25%2FAC".
std::string Escape(const std::string& name)
{
    std::string escaped;
    for (char c : name) {
        if (c == '/')
            escaped += "%2F";
        else if (c == '%')
            escaped += "%25";
        else
            escaped += c;
    }
    return escaped;
}

// Reverses Escape: each "%2F" or "%25" becomes one byte, and the loop skips that sequence's other
// two bytes. Any other '%' is kept as it is, so "50%25%2FAC" gives back "50%/AC".
std::string Unescape(const std::string& name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 3, "%2F") == 0) {
            text += '/';
            i += 2;
        } else if (name.compare(i, 3, "%25") == 0) {
            text += '%';
            i += 2;
        } else {
            text += name[i];
        }
    }
    return text;
}

// At most kMaxNameBytes, cut before a character rather than inside one.
std::string Shortened(const std::string& name)
{
    std::string cut;
    // next is used as the end of the character that starts at at. A character whose end would pass
    // the limit is dropped whole, so a two-byte character at positions 149 and 150 leaves a
    // 149-byte name.
    for (std::size_t at = 0; at < name.size();) {
        std::size_t next = at;
        bool wellFormed = true;
        Platform::DecodeUtf8(name, next, wellFormed);
        if (next > kMaxNameBytes)
            break;
        cut.append(name, at, next - at);
        at = next;
    }
    return cut;
}

}  // namespace

AudioTabStore::AudioTabStore(std::string folder) : folder_(std::move(folder))
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // Only names of three digits, a space, at least one name byte and ".pls" are read; other
        // files in the folder are ignored here.
        if (entry.is_regular_file(error) && name.size() > 8 && name.ends_with(".pls") && name[3] == ' '
            && std::all_of(name.begin(), name.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
            files.push_back(entry.path());
    }
    // All candidates share the folder and a three-digit prefix, so sorting the paths orders the
    // tabs by their saved place.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // Drops the four-byte prefix and the ".pls" suffix, so "002 Rock%2FPop.pls" gives the tab
        // "Rock/Pop".
        AudioTab tab{Unescape(name.substr(4, name.size() - 8)), {}};
        for (const StandIn::PlaylistEntry& entry : StandIn::ReadPlaylistFile(file.string()))
            tab.files.push_back(Platform::NameFromWire(entry.path));
        tabs_.push_back(std::move(tab));
    }
    // A missing or unreadable folder also ends up here, because the iterator then yields no
    // entries.
    if (tabs_.empty())
        tabs_.push_back({"Default", {}});
}

std::string AudioTabStore::DefaultFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_DATA_HOME counts as unset. Without HOME either, the base falls back to
    // /tmp/.local/share.
    const std::string base = (dataHome && *dataHome) ? dataHome : std::string(home ? home : "/tmp") + "/.local/share";
    return base + "/daridadod2-player/audio-tabs";
}

AudioTab* AudioTabStore::At(int index)
{
    // Out-of-range indices give nullptr, which callers use as their bounds check.
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? &tabs_[static_cast<std::size_t>(index)] : nullptr;
}

int AudioTabStore::Find(const std::string& name) const
{
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int AudioTabStore::Add(const std::string& name)
{
    tabs_.push_back({name, {}});
    return static_cast<int>(tabs_.size()) - 1;
}

void AudioTabStore::Remove(int index)
{
    if (!At(index))
        return;
    // Removing the only tab empties it instead, so tabs_ never becomes empty.
    if (tabs_.size() == 1)
        tabs_.front().files.clear();
    else
        tabs_.erase(tabs_.begin() + index);
}

std::string AudioTabStore::FileName(int index) const
{
    char place[8];
    // The place is the index in three digits, so 7 gives "007". Because the name comes from the
    // current index, a tab's file name changes whenever a tab before it is removed.
    std::snprintf(place, sizeof place, "%03d", index % 1000);
    return std::string(place) + " " + Escape(Shortened(tabs_[static_cast<std::size_t>(index)].name)) + ".pls";
}

std::string AudioTabStore::FileOf(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? Platform::JoinPath(folder_, FileName(index)) : "";
}

bool AudioTabStore::Save()
{
    if (!Platform::MakeFolders(folder_))
        return false;
    bool saved = true;
    std::vector<std::string> kept;
    for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
        const AudioTab& tab = tabs_[static_cast<std::size_t>(i)];
        // The companion's playlist form; names that are not UTF-8 go mapped.
        const std::string text = Services::PlsPlaylistText(Services::MakeMediaItems(tab.files));
        const std::string bytes =
            "\xFF\xFE" + Platform::Utf16LeBytes(Platform::Utf8ToUtf16(Platform::NameToWire(text)));
        kept.push_back(FileName(i));
        // The write comes first in the expression, so every tab is attempted even after an earlier
        // write has failed.
        saved = Platform::WriteFileAtomically(FileOf(i), bytes) && saved;
    }
    std::error_code error;
    // This pass runs after all writes, so files under the new names exist before old ones (those
    // of removed or shifted tabs) are deleted. If the folder cannot be listed, the stray files
    // stay.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".pls") && std::find(kept.begin(), kept.end(), name) == kept.end())
            fs::remove(entry.path(), error);
    }
    return saved;
}

}  // namespace DarIdadod::Mpv
