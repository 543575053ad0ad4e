#include "shell/UsageReport.h"

#include "online/HttpClient.h"
#include "online/ServerAddresses.h"
#include "storage/PcIdentity.h"
#include "storage/ProductInfo.h"

#include <algorithm>

namespace DarIdadod::Shell {

namespace {

// Bounded, unlike the system's report without a time limit: the thread is
// awaited at exit, and a log server that never answers must not hold the
// exit up for long.
constexpr int kReportTimeoutMs = 3000;

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

std::string UsageReportUrl(std::string_view settingName)
{
    return Online::ServerBaseUrl(Online::Server::Log) + "/remote" + "/playing" + "?guid=" + GetAppUniqId()
           + "&build=" + WithoutBlanks(GetPackageName()) + "&version=" + GetProductVersion()
           + "&os=" + WithoutBlanks(GetPlatformDescription().name) + "&lang=" + std::string(settingName);
}

std::thread SendUsageReport(std::string_view settingName)
{
    if (!Online::IsServerConfigured(Online::Server::Log))
        return {};
    // Computed here, on the calling thread; the thread only sends.
    std::string url = UsageReportUrl(settingName);
    return std::thread([url = std::move(url)] {
        int status = 0;
        Online::HttpGet(url, status, kReportTimeoutMs);
    });
}

}  // namespace DarIdadod::Shell
