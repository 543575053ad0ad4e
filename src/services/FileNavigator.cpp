/*
 * Answers the phone's "navi" requests by turning a root token and relative path into a listing
 * reply. ResolvePath sorts each request into the top level, the Public group, a real folder under
 * a root's base folder, or an invalid path. HandleNavi then builds the entries with ListTopLevel,
 * ListPublic or ListRealFolder. ListRealFolder falls back to the app's default root when the
 * folder has vanished. ListFolder is the shared reader. It skips hidden and system items,
 * classifies links and untyped items, filters files by word and type, and keeps a running JSON
 * size so a batch can be truncated or flushed. Names cross the wire through NameToWire and
 * NameFromWire, and the last path is saved through host_ only after a listing succeeds.
 */
#include "services/FileNavigator.h"

#include "platform/CaseFolding.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/Volumes.h"
#include "platform/WireNames.h"
#include "services/ListingJson.h"
#include "session/Frame.h"

namespace DarIdadod::Controller {

using Platform::NameFromWire;
using Platform::NameToWire;

namespace {

// A listing reply must fit in one frame; the rest of the reply (command,
// root, rpath and counts) fits in the headroom.
constexpr std::size_t kListingByteBudget = kMaxFrameLength - 64 * 1024;

constexpr std::string_view kPlayerApp = "kivplayer";
constexpr std::string_view kAudioApp = "kivaudio";

// Where a player's request goes when its folder has vanished; empty for other targets.
std::string_view FallbackRoot(std::string_view targetapp)
{
    // Only these two target apps have a fallback root.
    if (targetapp == kPlayerApp)
        return kRootVideo;
    if (targetapp == kAudioApp)
        return kRootMusic;
    return {};
}

bool IsBaseRpath(std::string_view rpath)
{
    // Empty, the virtual rpath and "/" all name the top of a root.
    return rpath.empty() || rpath == kVirtualRpath || rpath == "/";
}

// Length of the prefix that entry rpaths leave out: the base folder without
// a trailing "/", so that rpaths below it start with "/".
std::size_t BaseLength(std::string_view base)
{
    // Both "/home/u/" and "/home/u" give 7.
    return base.ends_with('/') ? base.size() - 1 : base.size();
}

std::string AppendRpath(const std::string& base, std::string_view rpath)
{
    // An empty or virtual rpath names the base itself. An empty base, the drive root, takes the
    // rpath as the whole path, which ResolvePath has checked to be absolute.
    if (rpath.empty() || rpath == kVirtualRpath)
        return base;
    if (base.empty())
        return std::string(rpath);
    // Base "/home/u/" with rpath "Music" or "/Music" gives "/home/u/Music" either way.
    const std::string_view stem = std::string_view(base).substr(0, BaseLength(base));
    std::string full(stem);
    if (!rpath.starts_with('/'))
        full += '/';
    full += rpath;
    return full;
}

// The bytes this text takes as a JSON string, quotes included.
std::size_t JsonTextSize(std::string_view text)
{
    std::size_t size = text.size() + 2;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20)
            size += 5;
        else if (c == '"' || c == '\\')
            size += 1;
    }
    return size;
}

std::size_t JsonEntrySize(const _FileEntry& entry)
{
    // Six members of the object: names, quotes, colons, commas and braces.
    constexpr std::size_t kFraming = 70;
    // An empty ppath is still counted, at two bytes.
    return kFraming + JsonTextSize(entry.filename) + JsonTextSize(entry.filesize) + JsonTextSize(entry.filetype)
           + JsonTextSize(entry.ppath) + JsonTextSize(entry.root) + JsonTextSize(entry.rpath);
}

_FileEntry ParentEntry(std::string_view root, std::string_view rpath)
{
    // The ppath is left empty, so ToRecord leaves that member out of the parent entry.
    return {"..", "0", "dots", {}, std::string(root), NameToWire(rpath)};
}

// The items of one folder as entry objects. The wire form of the folder's
// path is made once: the mapping of WireNames.h works name by name, so the
// wire form of a path is the wire forms of its parts joined.
class ItemEntries {
public:
    // Because the mapping works name by name, the wire folder starts with the wire form of the
    // base. Cutting wireBaseLength_ bytes from a wire ppath therefore leaves the wire rpath.
    ItemEntries(std::string_view root, const std::string& folderPath, std::size_t baseLength)
        : root_(root), wireFolder_(NameToWire(folderPath)),
          wireBaseLength_(NameToWire(std::string_view(folderPath).substr(0, baseLength)).size())
    {
        // Folder "/home/u/Music" with base length 7 gives "/home/u/Music/", so item "a.mp3" gets
        // ppath "/home/u/Music/a.mp3" and rpath "/Music/a.mp3". A folder "/" keeps its single
        // slash.
        if (!wireFolder_.ends_with('/'))
            wireFolder_ += '/';
    }

    _FileEntry Make(std::string_view name, std::string_view type, std::uint64_t size) const
    {
        _FileEntry entry{NameToWire(name), std::to_string(size), std::string(type), {}, std::string(root_), {}};
        entry.ppath = wireFolder_ + entry.filename;
        entry.rpath = entry.ppath.substr(wireBaseLength_);
        return entry;
    }

private:
    // A view: the caller's root text must outlive the object, as it does inside ListFolder.
    std::string_view root_;
    std::string wireFolder_;
    std::size_t wireBaseLength_;
};

_FileEntry VirtualFolderEntry(std::string_view token, std::string_view name)
{
    // The token serves as both ppath and root, and the rpath is the virtual one.
    return {std::string(name), "0", "folder", std::string(token), std::string(token), std::string(kVirtualRpath)};
}

_FileEntry VolumeEntry(const std::string& mountPoint)
{
    // The wire form of the mount point is the entry's name, ppath and rpath under the drive root,
    // whose base is empty.
    const std::string path = NameToWire(mountPoint);
    return {path, "0", "drive", path, std::string(kRootDrive), path};
}

}  // namespace

CFileNavigator::CFileNavigator(IFileServiceHost& host) : host_(host) {}

PathKind CFileNavigator::ResolvePath(std::string_view root, std::string_view rpath, std::string& fullPath)
{
    // Cleared first, so every result other than Folder leaves fullPath empty.
    fullPath.clear();
    if (root == kRootTopLevel)
        return PathKind::TopLevel;
    if (root == kRootPublic)
        return PathKind::Public;
    // Unknown tokens give no base, and the drive root gives an empty one.
    const std::optional<std::string> base = roots_.BaseFolder(root);
    // A path with a NUL byte cannot name anything; one under "$(drive)" must be absolute.
    if (!base || rpath.find('\0') != std::string_view::npos || (base->empty() && !rpath.starts_with('/')))
        return PathKind::Invalid;
    fullPath = AppendRpath(*base, rpath);
    return PathKind::Folder;
}

std::optional<_FileEntry> CFileNavigator::MakeParentEntry(std::string_view root, std::string_view rpath)
{
    // The way up runs from a default or empty root, the Public group or a root's base to the top
    // level, and from a Public folder token to the Public group. Only the top level itself has no
    // parent.
    if (root.empty() || root == kRootDefault)
        return ParentEntry(kRootTopLevel, kVirtualRpath);
    if (root == kRootTopLevel)
        return std::nullopt;
    if (root == kRootPublic)
        return ParentEntry(kRootTopLevel, kVirtualRpath);
    if (CRootFolders::IsPublicFolderToken(root))
        return ParentEntry(kRootPublic, kVirtualRpath);
    if (IsBaseRpath(rpath))
        return ParentEntry(kRootTopLevel, kVirtualRpath);
    // Up one level: "/Holiday/Summer" gives "/Holiday/", "/Holiday" gives "/".
    std::string_view stem = rpath;
    if (stem.ends_with('/'))
        stem.remove_suffix(1);
    const std::size_t slash = stem.rfind('/');
    // An rpath with no '/' at all, such as "Holiday", leads to the top level.
    if (slash == std::string_view::npos)
        return ParentEntry(kRootTopLevel, kVirtualRpath);
    return ParentEntry(root, rpath.substr(0, slash + 1));
}

ListResult CFileNavigator::ListFolder(std::string_view root, std::string_view rpath, const ListOptions& options,
                                      FileEntryList& entries, std::vector<std::string>* folders)
{
    std::string fullPath;
    if (ResolvePath(root, rpath, fullPath) != PathKind::Folder)
        return ListResult::Failed;
    // The drive root has no base, so its length is 0 and entry rpaths equal their full paths.
    const std::size_t baseLength = BaseLength(roots_.BaseFolder(root).value_or(""));

    Platform::FolderReader reader(fullPath);
    // The caller's admitFolder hook may refuse a folder that did open.
    if (!reader.IsOpen() || (options.admitFolder && !options.admitFolder(reader)))
        return ListResult::Failed;

    const std::string prefix = fullPath.ends_with('/') ? fullPath : fullPath + "/";
    const ItemEntries items(root, fullPath, baseLength);
    // Folders are kept apart only when a vector to collect them was also given.
    const bool foldersApart = options.foldersApart && folders;
    std::string folded;
    std::size_t bytes = 0;
    using EntryType = Platform::FolderReader::EntryType;
    while (reader.Next()) {
        // Checked once per item, and the entries gathered so far stay in `entries`.
        if (options.cancel && options.cancel->load())
            return ListResult::Cancelled;
        const std::string_view name = reader.Name();
        EntryType type = reader.TypeHint();
        if (Platform::IsHiddenName(name) || type == EntryType::System)
            continue;
        const bool isLink = type == EntryType::Link;
        std::optional<Platform::FileInfo> info;
        // Links and untyped items need Info to find out what they are. Unreadable ones and system
        // items are dropped.
        if (isLink || type == EntryType::Unknown) {
            info = reader.Info();
            if (!info->readable || info->kind == Platform::FileKind::System)
                continue;
            type = info->kind == Platform::FileKind::Folder ? EntryType::Folder : EntryType::File;
        }

        if (type == EntryType::Folder) {
            // A search never follows a link to a folder, so it cannot run in circles.
            if (foldersApart) {
                if (!isLink)
                    folders->push_back((prefix + std::string(name)).substr(baseLength));
                continue;
            }
            entries.push_back(items.Make(name, "folder", 0));
        } else {
            // The search word is matched against the case-folded name, which is written into a
            // buffer reused from item to item.
            if (!options.foldedWord.empty()) {
                Platform::FoldCaseInto(name, folded);
                if (folded.find(options.foldedWord) == std::string::npos)
                    continue;
            }
            // The type filter applies to files only, so folders always pass.
            if (!PassesTypeFilter(name, options.filter))
                continue;
            // Info is read this late so that only files that passed both filters cost a lookup.
            if (!info)
                info = reader.Info();
            // Gone since the folder was read, or replaced by something else.
            if (!info->readable || info->kind != Platform::FileKind::File)
                continue;
            entries.push_back(items.Make(name, "file", info->size));
        }

        bytes += JsonEntrySize(entries.back());
        // A byte budget of 0 means no limit. Without a flush callback, the list ends at the first
        // entry that reaches the budget and that entry is kept. With one, the batch is handed over
        // and the count starts again.
        if (options.byteBudget != 0 && bytes >= options.byteBudget) {
            if (!options.flush)
                return ListResult::Truncated;
            options.flush(entries);
            entries.clear();
            bytes = 0;
        }
    }
    // A read error anywhere makes the whole listing Failed, even when entries were gathered.
    return reader.Failed() ? ListResult::Failed : ListResult::Complete;
}

bool CFileNavigator::AddVirtualFolder(FileEntryList& list, std::string_view token, std::string_view name,
                                      bool onlyWhenPresent)
{
    // Only the Downloads entries pass true here, so they appear only when that folder exists.
    if (onlyWhenPresent && !Platform::IsFolder(roots_.BaseFolder(token).value_or("")))
        return false;
    list.push_back(VirtualFolderEntry(token, name));
    return true;
}

FileEntryList CFileNavigator::ListTopLevel()
{
    FileEntryList list;
    for (const std::string& mountPoint : Platform::Volumes::MountPoints())
        list.push_back(VolumeEntry(mountPoint));
    AddVirtualFolder(list, kRootPublic, "Public", false);
    AddVirtualFolder(list, kRootVideo, "Video", false);
    AddVirtualFolder(list, kRootMusic, "Music", false);
    AddVirtualFolder(list, "$(desktop)", "Desktop", false);
    AddVirtualFolder(list, "$(documents)", "Documents", false);
    AddVirtualFolder(list, kRootDownloads, "Downloads", true);
    return list;
}

FileEntryList CFileNavigator::ListPublic()
{
    // MakeParentEntry always gives a value for the Public root, so dereferencing it is in range.
    FileEntryList list{*MakeParentEntry(kRootPublic, kVirtualRpath)};
    AddVirtualFolder(list, "$(publicvideo)", "PublicVideo", false);
    AddVirtualFolder(list, "$(publicmusic)", "PublicMusic", false);
    AddVirtualFolder(list, "$(publicdesktop)", "PublicDesktop", false);
    AddVirtualFolder(list, "$(publicdocuments)", "PublicDocuments", false);
    AddVirtualFolder(list, kRootPublicDownloads, "PublicDownloads", true);
    return list;
}

std::optional<CFileNavigator::Location> CFileNavigator::DefaultLocation(std::string_view targetapp,
                                                                         const std::string& udid)
{
    const std::string_view fallback = FallbackRoot(targetapp);
    if (fallback.empty())
        return std::nullopt;
    const FolderOption option = host_.FolderOptionFor(targetapp);
    // With the last folder turned off, the reserved folder path is used under the drive root,
    // where it must be absolute.
    if (!option.useLastFolder)
        return Location{std::string(kRootDrive), option.reservedFolderPath};
    std::string root;
    std::string rpath;
    bool noRow = false;
    // A read with a row and a root uses that row, converted from the wire form SaveLastPath
    // stored. A failed read that finds no row uses the fallback.
    if (host_.ReadLastPath(udid, targetapp, root, rpath, noRow)) {
        // A row without a root (written by hand, say) counts as none.
        if (!root.empty())
            return Location{root, NameFromWire(rpath)};
    } else if (!noRow) {
        return std::nullopt;  // the path log cannot be read: no reply
    }
    return Location{std::string(fallback), std::string(kVirtualRpath)};
}

bool CFileNavigator::ListRealFolder(Location& location, std::string_view targetapp, TypeFilter filter,
                                    FileEntryList& files)
{
    std::string fullPath;
    // HandleNavi calls this only after ResolvePath gave Folder, so the kind is not checked again.
    ResolvePath(location.root, location.rpath, fullPath);
    Platform::FileInfo info = Platform::ReadFileInfo(fullPath);
    // Only a missing path falls back, and the location is overwritten so that the reply and the
    // saved path name the fallback. Any other error fails the listing.
    if (!info.readable && Platform::IsMissingPathError(info.error)) {
        const std::string_view fallback = FallbackRoot(targetapp);
        if (fallback.empty())
            return false;
        location = {std::string(fallback), std::string(kVirtualRpath)};
        ResolvePath(location.root, location.rpath, fullPath);
        info = Platform::ReadFileInfo(fullPath);
    }
    if (!info.readable || info.kind != Platform::FileKind::Folder)
        return false;

    // The root here is never the top level, so a parent entry always exists, and it comes first in
    // the list.
    files.push_back(*MakeParentEntry(location.root, location.rpath));
    ListOptions options;
    options.filter = filter;
    // No flush is set, so an oversized folder is cut at the budget, and the result of the listing
    // is not checked.
    options.byteBudget = kListingByteBudget;
    // An unreadable folder is listed with just its way back up.
    ListFolder(location.root, location.rpath, options, files);
    return true;
}

std::string CFileNavigator::HandleNavi(const RemoteMessage& request, const std::string& udid)
{
    const std::optional<std::string> targetapp = request.GetField("targetapp");
    // An empty string means the request gets no reply.
    if (!targetapp || udid.empty())
        return {};
    const std::string type = request.GetParam("type").value_or("");
    const std::optional<std::string> root = request.GetParam("root");

    std::optional<Location> location;
    if (!root || *root == kRootDefault)
        location = DefaultLocation(*targetapp, udid);
    else
        location = Location{*root, NameFromWire(request.GetParam("rpath").value_or(""))};
    if (!location)
        return {};

    const TypeFilter filter = TypeFilterFromName(type);
    // An All filter is named "all" in the reply; any other filter echoes the type as requested.
    const std::string typeName = filter == TypeFilter::All ? std::string("all") : type;

    FileEntryList files;
    std::string naviroot = location->root;
    // The top level and the Public group keep the virtual rpath in the reply.
    std::string navirpath(kVirtualRpath);
    std::string fullPath;
    bool listed = true;
    bool searchable = false;
    switch (ResolvePath(location->root, location->rpath, fullPath)) {
    case PathKind::TopLevel:
        files = ListTopLevel();
        break;
    case PathKind::Public:
        files = ListPublic();
        break;
    case PathKind::Folder:
        listed = ListRealFolder(*location, *targetapp, filter, files);
        searchable = true;
        // Read after the listing, because ListRealFolder may have moved the location to the
        // fallback.
        naviroot = location->root;
        navirpath = NameToWire(location->rpath);
        break;
    case PathKind::Invalid:
        listed = false;
        break;
    }
    if (!listed) {
        RemoteMessage reply;
        reply.SetCommand("navi");
        reply.SetField("targetapp", *targetapp);
        reply.SetParam("type", typeName);
        // A totalcount of "-1" tells the phone that the folder could not be listed.
        reply.SetParam("totalcount", "-1");
        return reply.Serialize();
    }

    // Saved in wire form, after every successful listing, including the top level and the Public
    // group.
    host_.SaveLastPath(location->root, NameToWire(location->rpath), udid, *targetapp);
    return SerializeListing({"navi",
                             {{"targetapp", *targetapp}},
                             {{"naviroot", naviroot},
                              {"navirpath", navirpath},
                              {"searchable", searchable ? "y" : "n"},
                              {"totalcount", std::to_string(files.size())},
                              {"type", typeName}},
                             "files",
                             &files});
}

}  // namespace DarIdadod::Controller
