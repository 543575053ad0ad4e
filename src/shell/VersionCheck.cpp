/*
 * Builds the version service's and the update file's addresses from the language and edition, and
 * turns the service's XML answer into a result and a link. CheckVersion blocks: it fetches the
 * answer for the running version with a one-second limit and passes the status and body to
 * DecideVersion, which can also be called on its own.
 */
#include "shell/VersionCheck.h"

#include "bridges/VersionText.h"
#include "online/HttpClient.h"
#include "online/ServerAddresses.h"
#include "online/XmlAnswer.h"
#include "storage/ProductInfo.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace DarIdadod::Shell {

namespace {

constexpr int kVersionTimeoutMs = 1000;

bool IsDomestic(std::string_view languageCode)
{
    // Only the exact lower-case code "ko" counts; "ko-KR" or "KO" go to the global market.
    return languageCode == "ko";
}

}  // namespace

bool IsNetCafeEdition(std::string_view packageName)
{
    constexpr std::string_view kNetCafe = "netcafe";
    return packageName.size() == kNetCafe.size()
           && std::equal(packageName.begin(), packageName.end(), kNetCafe.begin(), [](char a, char b) {
                  // Only the package name is lower-cased, and it is compared with an
                  // all-lower-case literal, so "NetCafe" matches; the size check first rules out
                  // longer names such as "netcafe2".
                  return std::tolower(static_cast<unsigned char>(a)) == b;
              });
}

WindowOffset EditionWindowOffset(std::string_view packageName)
{
    return IsNetCafeEdition(packageName) ? WindowOffset{0, -145} : WindowOffset{};
}

std::string VersionServiceUrl(std::string_view languageCode, std::string_view packageName)
{
    // The edition wins over the language: "ko" with the net-café edition asks market "netcafe";
    // "ko" otherwise asks "vossa", and any other code asks "global".
    const std::string market = IsNetCafeEdition(packageName) ? "netcafe" : IsDomestic(languageCode) ? "vossa" : "global";
    return Online::ServerBaseUrl(Online::Server::Api) + "/auth/auth.kiv?apptype=3&ostype=2&market=" + market
           + "&devicemodel=window";
}

std::string UpdateIniUrl(std::string_view languageCode, std::string_view packageName)
{
    if (IsNetCafeEdition(packageName))
        return Online::ServerBaseUrl(Online::Server::GlobalApp) + "/dazeruvura/QxVersionnetcafe.ini";
    if (IsDomestic(languageCode))
        return Online::ServerBaseUrl(Online::Server::DomesticApp) + "/dazeruvura/QxVersion.ini";
    return Online::ServerBaseUrl(Online::Server::Cdn) + "/quarvex/dazeruvura/ini/QxVersion.ini";
}

VersionAnswer DecideVersion(std::string_view currentVersion, int status, std::string_view body)
{
    VersionAnswer answer;
    if (currentVersion.empty() || status != 200 || body.empty())
        return answer;
    Online::XmlAnswer xml;
    if (!xml.Parse(body, "root"))
        return answer;
    const auto maxVersion = xml.NonEmptyChild("max_ver");
    const auto minVersion = xml.NonEmptyChild("min_ver");
    const auto link = xml.NonEmptyChild("app_link");
    if (!maxVersion || !minVersion || !link)
        return answer;
    if (AppController::CompareVersions(currentVersion, *minVersion) == -1)
        answer.result = kVersionUpdateRequired;
    else if (AppController::CompareVersions(currentVersion, *maxVersion) == -1)
        answer.result = kVersionUpdateAvailable;
    else
        answer.result = kVersionUpToDate;
    if (answer.result != kVersionUpToDate)
        answer.link = *link;
    return answer;
}

VersionAnswer CheckVersion(std::string_view languageCode)
{
    const std::string current = GetProductVersion();
    // Nobody to ask: the built-in address reaches no one.
    if (current.empty() || !IsVersionServiceConfigured())
        return {};
    int status = 0;
    const std::string body = Online::HttpGet(VersionServiceUrl(languageCode, GetPackageName()), status, kVersionTimeoutMs);
    return DecideVersion(current, status, body);
}

bool IsVersionServiceConfigured()
{
    return Online::IsServerConfigured(Online::Server::Api);
}

bool VersionServiceNeedsNetwork()
{
    if (!IsVersionServiceConfigured())
        return false;
    const QUrl url(QString::fromStdString(Online::ServerBaseUrl(Online::Server::Api)));
    const QString host = url.host().toLower();
    // Loopback is judged by the host text only: "localhost", any "127." address and "::1"; any
    // other name counts as needing the network.
    const bool loopback = host == QStringLiteral("localhost") || host.startsWith(QStringLiteral("127."))
                          || host == QStringLiteral("::1");
    return !loopback;
}

}  // namespace DarIdadod::Shell
