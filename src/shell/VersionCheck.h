#pragma once

// The version check: the maker's version service says whether this build
// must or may be updated, and where the update is.

#include <string>
#include <string_view>

namespace DarIdadod::Shell {

enum VersionResult : int {
    kVersionFailed = -1,
    kVersionUpToDate = 0,
    kVersionUpdateRequired = 1,
    kVersionUpdateAvailable = 2,
};

struct VersionAnswer {
    int result = kVersionFailed;
    std::string link;  // the update's address, for results 1 and 2
};

// Whether the installer named the net-café edition ("packagename", any case).
bool IsNetCafeEdition(std::string_view packageName);

struct WindowOffset {
    int x = 0;
    int y = 0;
    bool operator==(const WindowOffset&) const = default;
};

// What the edition adds to the main window's default (centred) position:
// the net-café edition raises it by 145 pixels, the standard one leaves it.
WindowOffset EditionWindowOffset(std::string_view packageName);

// The version service's address for the language ("ko" asks the domestic
// market) and edition.
std::string VersionServiceUrl(std::string_view languageCode, std::string_view packageName);

// The launcher's update file for the language and edition.
std::string UpdateIniUrl(std::string_view languageCode, std::string_view packageName);

// The result for the running version (dotted, such as "2.1.1.9") and the
// service's answer: -1 unless the status is 200 and the body is a "root"
// with non-empty "max_ver", "min_ver" and "app_link"; 1 below min_ver, 2
// below max_ver, else 0.
VersionAnswer DecideVersion(std::string_view currentVersion, int status, std::string_view body);

// Asks the version service (1,000 ms time limit) for the running executable;
// -1 without a version of its own or without an answer. Blocks its thread.
VersionAnswer CheckVersion(std::string_view languageCode);

// Whether the machine hive names the API server that runs the version
// service; without it no check is made (result -1, said nowhere).
bool IsVersionServiceConfigured();

// Whether the version service can only be reached over a network other than
// loopback: false when it is not configured (nobody to ask) or lives on this
// machine, so that waiting for a network would only delay the start.
bool VersionServiceNeedsNetwork();

}  // namespace DarIdadod::Shell
