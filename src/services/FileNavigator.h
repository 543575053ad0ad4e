#pragma once

// Folder navigation: the reply to "navi", and the folder listing that file
// search shares. A folder is addressed by a root token and an rpath relative
// to it (see RootFolders.h). Inside this class rpaths and paths are file
// system bytes; they become wire text (WireNames.h) only in entry objects and
// replies.

#include "services/FileEntry.h"
#include "services/FileServiceHost.h"
#include "services/RootFolders.h"
#include "services/TypeFilter.h"
#include "session/RemoteMessage.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Platform {
class FolderReader;
}

namespace DarIdadod::Controller {

enum class PathKind { Invalid = -1, TopLevel = 0, Public = 1, Folder = 2 };

enum class ListResult {
    Complete,   // the folder was read to the end
    Failed,     // virtual or unknown root, or the folder could not be read (to the end)
    Cancelled,  // the cancel flag was seen set
    Truncated,  // the byte budget was reached and there was nowhere to flush to
};

struct ListOptions {
    TypeFilter filter = TypeFilter::All;
    const std::atomic<bool>* cancel = nullptr;  // checked before every item
    std::string_view foldedWord;  // when set, only files whose case-folded name contains it
    bool foldersApart = false;    // subfolders go to the folder list, not the entries; links to folders are skipped
    // Entries whose JSON would exceed this many bytes go to `flush` (which
    // empties them); without `flush` the listing ends there. 0: no limit.
    std::size_t byteBudget = 0;
    std::function<void(FileEntryList&)> flush;
    // Asked after the folder was opened and before it is read; false refuses it (Failed).
    std::function<bool(const Platform::FolderReader&)> admitFolder;
};

class CFileNavigator {
public:
    explicit CFileNavigator(IFileServiceHost& host);

    // The reply text to a "navi" request from the phone `udid`; empty when
    // no reply is due (no "targetapp", no udid, a default for an unknown
    // player, or an unreadable path log).
    std::string HandleNavi(const RemoteMessage& request, const std::string& udid);

    // The kind of (root, rpath) and, for a real folder, its full path: the
    // root's folder followed by rpath. An rpath of "\" or "" adds nothing.
    PathKind ResolvePath(std::string_view root, std::string_view rpath, std::string& fullPath);

    // The ".." entry that leads up from (root, rpath); none for "$(root)".
    std::optional<_FileEntry> MakeParentEntry(std::string_view root, std::string_view rpath);

    // The visible items of (root, rpath): files (filtered) and folders, in
    // the file system's order, appended to `entries` (folders to `folders`
    // as rpaths when options.foldersApart is set and `folders` is given).
    ListResult ListFolder(std::string_view root, std::string_view rpath, const ListOptions& options,
                          FileEntryList& entries, std::vector<std::string>* folders = nullptr);

    // The top level: the local volumes, then the user's folders.
    FileEntryList ListTopLevel();
    // The public list: the way back up, then the public folders.
    FileEntryList ListPublic();

private:
    struct Location {
        std::string root;
        std::string rpath;  // bytes
    };

    std::optional<Location> DefaultLocation(std::string_view targetapp, const std::string& udid);
    // Lists a real folder into the reply; false when it is an error.
    bool ListRealFolder(Location& location, std::string_view targetapp, TypeFilter filter, FileEntryList& files);
    bool AddVirtualFolder(FileEntryList& list, std::string_view token, std::string_view name, bool onlyWhenPresent);

    IFileServiceHost& host_;
    CRootFolders roots_;
};

}  // namespace DarIdadod::Controller
