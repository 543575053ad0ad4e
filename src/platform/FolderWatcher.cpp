#include "platform/FolderWatcher.h"

#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace DarIdadod::Platform {

namespace {

// Entries that come and go, files that are written in place or replaced.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
                                      | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// A parent only matters when the way down to the folder changes.
constexpr std::uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR
                                      | IN_MASK_ADD;
// Events that end or move a watch: the path must be watched afresh.
constexpr std::uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

struct FolderWatcher::Impl {
    struct Watched {
        std::string folder;  // what the owner asked for
        int descriptor = -1;
        bool atFolder = false;  // false: a parent stands in while the folder is missing
    };

    UniqueFd inotify;
    std::vector<Watched> watched;
    OnChange onChange;
    std::unique_ptr<QSocketNotifier> notifier;
    // Changes are told once a whole batch of events has been read.
    std::vector<std::pair<std::size_t, std::string>> changes;

    bool Arm(Watched& entry);
    void Release(Watched& entry);
    void ReadEvents();
    void HandleEvent(const inotify_event& event);
    void Rearm(std::size_t index);
};

bool FolderWatcher::Impl::Arm(Watched& entry)
{
    std::string path = entry.folder;
    for (;;) {
        const bool atFolder = path == entry.folder;
        const int descriptor = ::inotify_add_watch(inotify.Get(), path.c_str(), atFolder ? kFolderEvents : kParentEvents);
        if (descriptor >= 0) {
            if (descriptor != entry.descriptor)
                Release(entry);
            entry.descriptor = descriptor;
            entry.atFolder = atFolder;
            return true;
        }
        // A missing folder (or a file in its place) is waited for from above.
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/") {
            Release(entry);
            return false;
        }
        path = ParentOf(path);
    }
}

void FolderWatcher::Impl::Release(Watched& entry)
{
    const int descriptor = std::exchange(entry.descriptor, -1);
    if (descriptor < 0)
        return;
    // Two folders may share a watch (the same parent); it stays while one uses it.
    const bool shared = std::any_of(watched.begin(), watched.end(), [descriptor](const Watched& other) {
        return other.descriptor == descriptor;
    });
    if (!shared)
        ::inotify_rm_watch(inotify.Get(), descriptor);
}

void FolderWatcher::Impl::Rearm(std::size_t index)
{
    Watched& entry = watched[index];
    const bool wasAtFolder = entry.atFolder;
    Arm(entry);
    // Entries may have come before the watch did, or gone with the folder.
    if (wasAtFolder || entry.atFolder || entry.descriptor < 0)
        changes.emplace_back(index, std::string());
}

void FolderWatcher::Impl::HandleEvent(const inotify_event& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        for (std::size_t index = 0; index < watched.size(); ++index) {
            Arm(watched[index]);
            changes.emplace_back(index, std::string());
        }
        return;
    }
    for (std::size_t index = 0; index < watched.size(); ++index) {
        Watched& entry = watched[index];
        if (entry.descriptor != event.wd)
            continue;
        if (event.mask & kWatchLost) {
            // A moved folder's watch would follow it elsewhere; a removed one is gone.
            if (!(event.mask & IN_IGNORED))
                Release(entry);
            else
                entry.descriptor = -1;
            Rearm(index);
        } else if (!entry.atFolder) {
            Rearm(index);
        } else if (event.len > 0) {
            changes.emplace_back(index, std::string(event.name));
        }
    }
}

void FolderWatcher::Impl::ReadEvents()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const long length = ::read(inotify.Get(), buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break;
        }
        for (long offset = 0; offset + static_cast<long>(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            HandleEvent(*event);
            offset += static_cast<long>(sizeof(inotify_event) + event->len);
        }
    }
    // The owner's callback runs last: it may look at the folders again.
    for (const auto& [index, name] : std::exchange(changes, {}))
        onChange(index, name);
}

FolderWatcher::FolderWatcher(std::vector<std::string> folders, OnChange onChange) : impl_(std::make_unique<Impl>())
{
    impl_->onChange = std::move(onChange);
    for (std::string& folder : folders)
        impl_->watched.push_back({WithoutTrailingSlashes(std::move(folder))});
    // Without an event loop nobody would hear the events.
    if (!QCoreApplication::instance())
        return;
    impl_->inotify.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!impl_->inotify.IsValid())
        return;
    for (Impl::Watched& entry : impl_->watched) {
        if (!entry.folder.starts_with('/'))
            continue;
        impl_->Arm(entry);
    }
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->inotify.Get(), QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [impl = impl_.get()] { impl->ReadEvents(); });
}

FolderWatcher::~FolderWatcher()
{
    // The notifier goes before the descriptor it listens to.
    impl_->notifier.reset();
}

bool FolderWatcher::IsWatching() const
{
    return impl_->notifier && std::all_of(impl_->watched.begin(), impl_->watched.end(), [](const Impl::Watched& entry) {
        return entry.descriptor >= 0;
    });
}

}  // namespace DarIdadod::Platform
