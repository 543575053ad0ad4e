/*
 * Runs a player family's window lookups and state requests one at a time on a private worker,
 * handing each outcome back to the main thread through a liveness token. Folder events that
 * concern the player restart a quiet timer, and its firing tells the owner of the change. Looks
 * asked for while a job runs collapse into one that follows it.
 */
#include "bridges/PresenceProbe.h"

#include "bridges/PlayerChannel.h"
#include "bridges/PlayerWindows.h"
#include "platform/FolderWatcher.h"
#include "platform/MainThread.h"
#include "platform/Registry.h"
#include "platform/WindowChannel.h"
#include "platform/WorkerThread.h"

#include <algorithm>
#include <utility>

namespace DarIdadod::AppController {

namespace {

// The watched folders, in this order.
constexpr std::size_t kWindowFolder = 0;
constexpr std::size_t kHiveFolder = 1;

// The machine hive's folder and file name.
std::pair<std::string, std::string> MachineHiveParts()
{
    const std::string path = Platform::Registry::HiveFilePath(Platform::Hive::LocalMachine);
    // Splits at the last slash; a path without one gives an empty folder and the whole path as the
    // name.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

PresenceProbe::PresenceProbe(PlayerFamily family, Callbacks callbacks)
    : family_(family),
      windowClasses_(PlayerFamilyWindowClasses(family)),
      hiveName_(MachineHiveParts().second),
      callbacks_(std::move(callbacks)),
      quiet_(std::make_unique<Platform::MainThreadTimer>([this] {
          // Reports the flag gathered over the burst and clears it, so the next burst starts from
          // false.
          callbacks_.onChange(std::exchange(hiveChanged_, false));
      })),
      worker_(std::make_unique<Platform::WorkerThread>())
{
    // Folder 0 is the windows folder and folder 1 the hive's folder, matching kWindowFolder and
    // kHiveFolder.
    watcher_ = std::make_unique<Platform::FolderWatcher>(
        std::vector<std::string>{Platform::WindowFolder(), MachineHiveParts().first},
        [this](std::size_t folder, std::string_view name) { OnFolderChange(folder, name); });
}

// Defined here, where the forward-declared platform types are complete, as the unique_ptr members
// need.
PresenceProbe::~PresenceProbe() = default;

void PresenceProbe::Look()
{
    if (busy_) {
        lookAgain_ = true;
        return;
    }
    // Only the family is captured, so the worker never touches the probe.
    Submit([family = family_] { return FindPlayerFamilyWindow(family); }, true);
}

void PresenceProbe::AskState(const Platform::WindowHandle& player, const Platform::WindowHandle& replyTo,
                             std::u16string root, std::u16string element)
{
    Submit(
        [player, replyTo, root = std::move(root), element = std::move(element)] {
            SendPlayerAction(player, replyTo, root, element);
            // A state request yields no window, and isLook false keeps it from reaching onLooked.
            return Platform::WindowHandle();
        },
        false);
}

bool PresenceProbe::WatchesChanges() const
{
    return watcher_->IsWatching();
}

void PresenceProbe::Submit(std::function<Platform::WindowHandle()> job, bool isLook)
{
    busy_ = true;
    // Held by a shared pointer so the job is still at hand here if the worker refuses it.
    auto task = std::make_shared<std::function<Platform::WindowHandle()>>(std::move(job));
    const bool queued = worker_->Run([this, alive = std::weak_ptr<bool>(alive_), task, isLook] {
        const Platform::WindowHandle player = (*task)();
        // Only the main thread touches the probe, and only while it exists.
        Platform::MainThread::PostWhileAlive(alive, [this, player, isLook] { OnJobDone(player, isLook); });
    });
    // With no worker the job runs here, synchronously, and its outcome is handled at once.
    if (!queued)
        OnJobDone((*task)(), isLook);
}

void PresenceProbe::OnJobDone(const Platform::WindowHandle& player, bool wasLook)
{
    busy_ = false;
    if (wasLook)
        callbacks_.onLooked(player);
    // busy_ is checked again because onLooked may have started another job; the pending look then
    // waits for that job to end.
    if (!busy_ && std::exchange(lookAgain_, false))
        Look();
}

void PresenceProbe::OnFolderChange(std::size_t folder, std::string_view name)
{
    // An empty name: the whole folder may have changed.
    const bool hive = folder == kHiveFolder && (name.empty() || name == hiveName_);
    const bool window = folder == kWindowFolder && (name.empty() || IsPlayerWindowName(name));
    if (!hive && !window)
        return;
    // Accumulates over the burst until the timer reports it.
    hiveChanged_ = hiveChanged_ || hive;
    // Restarted by every change: one look once the burst is over.
    quiet_->Start(kQuietMs, true);
}

bool PresenceProbe::IsPlayerWindowName(std::string_view name) const
{
    return std::any_of(windowClasses_.begin(), windowClasses_.end(), [name](std::string_view windowClass) {
        // A name counts when it is a class followed by '@': "Abc@1" and "Abc@" match class "Abc",
        // while "Abc" and "AbcX@1" do not.
        return name.size() > windowClass.size() && name.starts_with(windowClass) && name[windowClass.size()] == '@';
    });
}

}  // namespace DarIdadod::AppController
