// ZaZedadevi: the launcher beside the companion. It is started with one
// ZAZEDADEVI_PARAM element on its command line:
//   checkversion  reads the version file (docs/launcher.md) from
//                 VersionFileURL, compares it with the companion beside it,
//                 posts the status to the window of RetWindowHandle and ends
//                 with 0 up to date, 40 update available, 41 update
//                 required, 43 no usable version file, 49 no companion;
//   install, run  opens the version file's DownloadUrl with the desktop's
//                 opener (on Linux updates normally come from the package
//                 manager); 0 when it was opened, 43 otherwise.

#include "bridges/VersionText.h"
#include "online/HttpClient.h"
#include "platform/FileVersion.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/WindowChannel.h"
#include "storage/ProductInfo.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace DarIdadod;

constexpr int kUpToDate = 0;
constexpr int kUpdateAvailable = 40;
constexpr int kUpdateRequired = 41;
// Not 42: the about view takes status 3, which 42 gives, for an update to
// offer, and a version file that could not be read offers none.
constexpr int kNoVersionFile = 43;
constexpr int kNoProduct = 49;
constexpr int kFileTimeoutMs = 5000;
// Posted with the status to the window that asked.
constexpr std::uint32_t kLauncherStatusMessage = 0x0400 + 769;
constexpr const char* kOwnerWindowClass = "DarIdadod2";

std::map<std::string, std::string> Attributes(const std::string& text)
{
    std::map<std::string, std::string> attributes;
    const std::regex attribute("([A-Za-z]+)='([^']*)'");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it)
        attributes[(*it)[1].str()] = (*it)[2].str();
    return attributes;
}

// The values of section [DARIDADOD2] of the version file.
std::map<std::string, std::string> VersionFile(const std::string& url)
{
    std::map<std::string, std::string> values;
    int status = 0;
    const std::string body = Online::HttpGet(url, status, kFileTimeoutMs);
    if (status != 200)
        return values;
    std::istringstream lines(body);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("[")) {
            inSection = line == "[DARIDADOD2]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// Both sides of the status mapping: what the companion's about view gets
// (exit code 42, status 3, is not one this launcher gives).
int StatusOf(int exitCode)
{
    switch (exitCode) {
    case kUpToDate:
        return 1;
    case kUpdateAvailable:
    case kUpdateRequired:
        return 2;
    case kNoProduct:
        return 7;
    default:
        return 5;
    }
}

// RetWindowHandle is the process id of the companion whose owner window
// asks (docs/launcher.md).
void PostStatus(const std::string& retWindow, int exitCode)
{
    if (retWindow.empty() || retWindow == "0")
        return;
    const Platform::WindowHandle owner = Platform::FindWindowByClass(kOwnerWindowClass);
    if (owner.empty() || std::to_string(Platform::WindowProcessId(owner)) != retWindow)
        return;
    Platform::WindowMessage message;
    message.message = kLauncherStatusMessage;
    message.wParam = StatusOf(exitCode);
    Platform::PostWindowMessage(owner, message);
}

int CheckVersion(const std::map<std::string, std::string>& parameters)
{
    const std::filesystem::path product =
        std::filesystem::path(Platform::SystemInfo::ExecutablePath()).parent_path() / "daridadod2";
    const std::string current = Shell::NormalizeFileVersion(Platform::FileVersion(product.string()));
    const auto at = [&](const std::string& key) {
        const auto it = parameters.find(key);
        return it == parameters.end() ? std::string() : it->second;
    };
    int code = kUpToDate;
    if (current.empty()) {
        code = kNoProduct;
    } else {
        auto file = VersionFile(at("VersionFileURL"));
        if (file["Version"].empty() || file["MinVersion"].empty())
            code = kNoVersionFile;
        else if (AppController::CompareVersions(current, file["MinVersion"]) == -1)
            code = kUpdateRequired;
        else if (AppController::CompareVersions(current, file["Version"]) == -1)
            code = kUpdateAvailable;
    }
    PostStatus(at("RetWindowHandle"), code);
    return code;
}

int OpenDownload(const std::map<std::string, std::string>& parameters)
{
    const auto url = parameters.find("VersionFileURL");
    if (url == parameters.end())
        return kNoVersionFile;
    auto file = VersionFile(url->second);
    const std::string download = file["DownloadUrl"];
    // Only a web address: the opener would as well run a local file.
    const bool web = download.starts_with("https://") || download.starts_with("http://");
    if (!web || !Platform::Process::ShellOpen(download))
        return kNoVersionFile;
    std::printf("Opened %s\n", download.c_str());
    return kUpToDate;
}

constexpr const char* kUsage =
    "Usage: ZaZedadevi \"<ZAZEDADEVI_PARAM Command='COMMAND' VersionFileURL='URL' ... />\"\n"
    "The launcher beside daridadod2: tells whether a newer version exists and opens its web page.\n"
    "\n"
    "  --help, -h     print this help and exit\n"
    "  --version, -V  print the version and exit\n"
    "\n"
    "Commands (the Command attribute):\n"
    "  checkversion   compare daridadod2 beside the launcher with the version file at VersionFileURL;\n"
    "                 post the status to the companion of RetWindowHandle (its process id)\n"
    "  install, run   open the version file's DownloadUrl (http or https) with the desktop's opener\n"
    "\n"
    "Exit status: 0 up to date or opened, 2 no or an unknown command, 40 update available,\n"
    "41 update required, 43 no usable version file, 49 no daridadod2 beside the launcher.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Alone on the command line: any other text is a parameter element.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        std::printf("ZaZedadevi %s\n", DARIDADOD2_VERSION);
        return 0;
    }
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? " " : "") + argv[i];
    const auto parameters = Attributes(line);
    const auto command = parameters.find("Command");
    if (command == parameters.end()) {
        std::fprintf(stderr, "ZaZedadevi: no ZAZEDADEVI_PARAM with a Command (see ZaZedadevi --help)\n");
        return 2;
    }
    if (command->second == "checkversion")
        return CheckVersion(parameters);
    if (command->second == "install" || command->second == "run")
        return OpenDownload(parameters);
    std::fprintf(stderr, "ZaZedadevi: unknown command \"%s\"\n", command->second.c_str());
    return 2;
}
