#pragma once

// Tells the thread that made it (the main thread, whose event loop serves
// it) of entries that appear in, change in or go away from a few folders,
// without polling: an idle watcher costs no wake-up at all. A folder need
// not exist yet; until it does, its nearest existing parent is watched, and
// its appearance is told as a change with an empty name (so is anything that
// makes the watcher lose track: the folder going away, a full event queue).
// Create, use and destroy it on that one thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Platform {

class FolderWatcher {
public:
    // `folder` is the index of the folder in the list; `name` the entry that
    // changed, empty when the whole folder may have. The callback must not
    // destroy the watcher.
    using OnChange = std::function<void(std::size_t folder, std::string_view name)>;

    FolderWatcher(std::vector<std::string> folders, OnChange onChange);
    ~FolderWatcher();

    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // False when changes cannot be watched (no event loop, the system refused
    // a watch); the owner must then look for itself.
    bool IsWatching() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace DarIdadod::Platform
