#include "services/FileSearch.h"

#include "platform/CaseFolding.h"
#include "platform/FolderReader.h"
#include "platform/WireNames.h"
#include "services/ListingJson.h"
#include "session/Frame.h"

#include <set>
#include <vector>

namespace DarIdadod::Controller {

using Platform::NameFromWire;

namespace {

using namespace std::chrono_literals;

// How long a new request waits for the running search to end.
constexpr auto kPreviousSearchWait = 300ms;

// A message of matches must fit in one frame; a folder with more matches
// sends several.
constexpr std::size_t kMatchesByteBudget = kMaxFrameLength - 64 * 1024;

// Which folders a search enters: each folder once (a bind mount can show a
// folder twice, or inside itself), and only on local storage once it leaves
// the file system it started on (never /proc, network shares, automounts).
class FolderAdmission {
public:
    bool Admit(const Platform::FolderReader& reader)
    {
        const Platform::_FolderIdentity identity = reader.Identity();
        if (!visited_.insert(identity).second)
            return false;
        if (allowedDevices_.empty() || allowedDevices_.contains(identity.device)) {
            allowedDevices_.insert(identity.device);
            return true;
        }
        if (refusedDevices_.contains(identity.device))
            return false;
        if (reader.IsOnPseudoOrNetworkFileSystem()) {
            refusedDevices_.insert(identity.device);
            return false;
        }
        allowedDevices_.insert(identity.device);
        return true;
    }

private:
    std::set<Platform::_FolderIdentity> visited_;
    std::set<std::uint64_t> allowedDevices_;
    std::set<std::uint64_t> refusedDevices_;
};

}  // namespace

CFileSearch::CFileSearch(IFileServiceHost& host, CFileNavigator& navigator) : host_(host), navigator_(navigator) {}

CFileSearch::~CFileSearch()
{
    Join();
}

void CFileSearch::Join()
{
    cancel_ = true;
    thread_.JoinAll();
}

bool CFileSearch::IsRunning() const
{
    return thread_.Running() > 0;
}

bool CFileSearch::Stop(std::chrono::milliseconds limit)
{
    if (!IsRunning())
        return true;
    cancel_ = true;
    return thread_.WaitUntilIdle(limit);
}

void CFileSearch::HandleSearch(const RemoteMessage& request)
{
    if (IsRunning()) {
        if (!Stop(kPreviousSearchWait))
            return;
        std::lock_guard lock(idLock_);
        currentId_.clear();
    }

    const std::optional<std::string> targetapp = request.GetField("targetapp");
    const std::optional<std::string> searchid = request.GetParam("searchid");
    const std::string type = request.GetParam("type").value_or("");
    const std::string root = request.GetParam("root").value_or("");
    const std::string rpath = request.GetParam("rpath").value_or("");
    const std::string word = request.GetParam("searchword").value_or("");
    if (!targetapp || !searchid)
        return;
    if (type.empty() || searchid->empty() || root.empty() || rpath.empty() || word.empty()) {
        SendClosing(*targetapp, *searchid);
        return;
    }

    {
        std::lock_guard lock(idLock_);
        currentId_ = *searchid;
    }
    Job job{*targetapp, root, NameFromWire(rpath), *searchid, Platform::FoldCase(word), TypeFilterFromName(type)};
    cancel_ = false;
    if (!thread_.Spawn([this, job = std::move(job)] { Run(job); }))
        SendClosing(*targetapp, *searchid);
}

void CFileSearch::HandleSearchCancel(const RemoteMessage& request)
{
    const std::optional<std::string> searchid = request.GetParam("searchid");
    {
        std::lock_guard lock(idLock_);
        if (!searchid || *searchid != currentId_)
            return;
    }
    Stop(kPreviousSearchWait);
}

void CFileSearch::Run(const Job& job)
{
    try {
        SearchTree(job);
    } catch (...) {
        // Out of memory in a huge tree, say: the phone still hears that the search ended.
    }
    if (cancel_)
        SendCancelled(job);
    else
        SendClosing(job.targetapp, job.searchid);
}

// Depth-first with an explicit stack, so a deep tree cannot exhaust the
// thread's stack. A subfolder that cannot be read is passed over; its
// siblings are still searched.
void CFileSearch::SearchTree(const Job& job)
{
    struct Level {
        std::vector<std::string> folders;
        std::size_t next = 0;
    };
    FolderAdmission admission;
    ListOptions options;
    options.filter = job.filter;
    options.cancel = &cancel_;
    options.foldedWord = job.foldedWord;
    options.foldersApart = true;
    options.byteBudget = kMatchesByteBudget;
    options.flush = [&](FileEntryList& files) { SendMatches(job, files); };
    options.admitFolder = [&](const Platform::FolderReader& reader) { return admission.Admit(reader); };

    std::vector<Level> levels;
    const auto searchFolder = [&](const std::string& rpath) {
        FileEntryList files;
        Level level;
        const ListResult result = navigator_.ListFolder(job.root, rpath, options, files, &level.folders);
        if (result != ListResult::Complete)
            return;
        if (!files.empty())
            SendMatches(job, files);
        if (!level.folders.empty())
            levels.push_back(std::move(level));
    };

    searchFolder(job.rpath);
    while (!levels.empty() && !cancel_) {
        Level& level = levels.back();
        if (level.next == level.folders.size()) {
            levels.pop_back();
            continue;
        }
        const std::string rpath = std::move(level.folders[level.next++]);
        searchFolder(rpath);
    }
}

void CFileSearch::SendMatches(const Job& job, const FileEntryList& files)
{
    host_.SendToMobile(SerializeListing(
        {"search",
         {{"targetapp", job.targetapp}},
         {{"moredata", "y"}, {"searchid", job.searchid}, {"totalcount", std::to_string(files.size())}},
         "files",
         &files}));
}

void CFileSearch::SendClosing(std::string_view targetapp, std::string_view searchid)
{
    RemoteMessage message;
    message.SetCommand("search");
    message.SetField("targetapp", targetapp);
    message.SetParam("searchid", searchid);
    message.SetParam("totalcount", "0");
    message.SetParam("moredata", "n");
    host_.SendToMobile(message.Serialize());
}

void CFileSearch::SendCancelled(const Job& job)
{
    RemoteMessage message;
    message.SetCommand("searchcancel");
    message.SetField("targetapp", job.targetapp);
    message.SetParam("searchid", job.searchid);
    host_.SendToMobile(message.Serialize());
}

}  // namespace DarIdadod::Controller
