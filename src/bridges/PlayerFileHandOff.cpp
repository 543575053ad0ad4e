#include "bridges/PlayerFileHandOff.h"

#include "bridges/AppControllerEventHandler.h"
#include "platform/Digest.h"
#include "platform/WireNames.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace DarIdadod::AppController {

namespace {

constexpr int kExtraOpenAttempts = 3;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(100);

bool CanRead(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

}  // namespace

std::string FileBinaryId(std::string_view path)
{
    return Platform::Sha256Hex("file" + std::string(path));
}

bool HandOffPlayerFile(const Controller::RemoteMessage& reply, std::string_view targetapp, bool deleteAfterSend,
                       bool retryWhileUnreadable, IAppControllerEventHandler* handler, IAppController* bridge)
{
    // The player names its file as it names any: in the mapping for names
    // that are not UTF-8.
    const std::string path = Platform::NameFromWire(reply.GetField("ppath").value_or(""));
    if (path.empty() || !handler)
        return false;
    bool readable = CanRead(path);
    // Nothing tells us when the player has finished writing; a short
    // bounded pause is all it needs.
    for (int attempt = 0; !readable && retryWhileUnreadable && attempt < kExtraOpenAttempts; ++attempt) {
        std::this_thread::sleep_for(kOpenRetryPause);
        readable = CanRead(path);
    }
    if (!readable)
        return false;
    const std::string binid = FileBinaryId(path);
    Controller::RemoteMessage announcement;
    announcement.SetCommand(reply.Command());
    announcement.SetField("targetapp", targetapp);
    announcement.SetParam("binid", binid);
    handler->SendFileToMobile(announcement.Serialize(), path, binid, deleteAfterSend ? 1 : 0, targetapp, bridge);
    return true;
}

}  // namespace DarIdadod::AppController
