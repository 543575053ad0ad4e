#pragma once

// The audio player's playlist tabs, kept as PLS playlists in its own data
// folder (by default $XDG_DATA_HOME/daridadod2-player/audio-tabs): one file
// per tab, named "<3-digit place> <tab name>.pls" ("/" and "%" in a name
// written as %2F and %25), in the encoding of the companion's playlists
// (UTF-16LE with a byte-order mark). There is always at least one tab.

#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Mpv {

struct AudioTab {
    std::string name;
    std::vector<std::string> files;  // file names as bytes
};

class AudioTabStore {
public:
    // Reads the tabs in the folder; a folder without any gets "Default".
    explicit AudioTabStore(std::string folder);

    static std::string DefaultFolder();

    std::size_t Count() const { return tabs_.size(); }
    AudioTab* At(int index);
    const std::vector<AudioTab>& Tabs() const { return tabs_; }
    // The first tab of that name; -1 when none.
    int Find(const std::string& name) const;
    // A new empty tab at the end; its index.
    int Add(const std::string& name);
    // The last tab is emptied instead, so that one is always there.
    void Remove(int index);

    // Writes every tab's file and removes files of tabs that are gone; false
    // when one could not be written.
    bool Save();
    // The path of the tab's file as last saved.
    std::string FileOf(int index) const;

private:
    std::string FileName(int index) const;

    std::string folder_;
    std::vector<AudioTab> tabs_;
};

}  // namespace DarIdadod::Mpv
