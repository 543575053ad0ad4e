// The controller's side of folder navigation and file search: what they
// need from the settings and the database, and the way back to the phone.

#include "controller/DarIdadodController.h"

#include "session/RemoteMessage.h"

namespace DarIdadod::Controller {

void CDarIdadodController::HandleNavi(const RemoteMessage& message, CDarIdadodHost* host)
{
    if (!host)
        return;
    const std::string reply = fileNavigator_.HandleNavi(message, host->GetSessionInfo().udid);
    if (!reply.empty())
        host->QueueMessage(1, reply);
}

FolderOption CDarIdadodController::FolderOptionFor(std::string_view targetapp)
{
    std::lock_guard lock(settingsLock_);
    return targetapp == "kivaudio" ? settings_.audioFolder : settings_.playerFolder;
}

bool CDarIdadodController::ReadLastPath(std::string_view udid, std::string_view appName, std::string& root,
                                        std::string& rpath, bool& noRow)
{
    std::lock_guard lock(settingsLock_);
    return database_ && database_->ReadLastPath(udid, appName, root, rpath, noRow);
}

bool CDarIdadodController::SaveLastPath(std::string_view root, std::string_view rpath, std::string_view udid,
                                        std::string_view appName)
{
    std::lock_guard lock(settingsLock_);
    return database_ && database_->SaveLastPath(root, rpath, udid, appName);
}

}  // namespace DarIdadod::Controller
