#include "MpvPlayer.h"

#include "MpvAudioCatalogue.h"
#include "MpvInputConf.h"
#include "MpvVideoCatalogue.h"

#include "PlayerReplyWriter.h"
#include "PlaylistReader.h"
#include "StandInPlayer.h"

#include "bridges/PlayerKind.h"
#include "platform/MessageWindow.h"
#include "platform/WindowChannel.h"
#include "platform/WireNames.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <chrono>
#include <tinyxml.h>
#include <unistd.h>

namespace DarIdadod::Mpv {

using namespace Platform;
using StandIn::Say;

namespace {

// mpv starts in well under a second; a machine busy with other work gets
// far more than that before the player gives up.
constexpr auto kStartLimit = std::chrono::seconds(20);
// What mpv is given to finish by itself before it is killed.
constexpr int kStopLimitMs = 3000;

std::vector<std::string> PlaylistPaths(const std::optional<std::string>& file)
{
    std::vector<std::string> paths;
    if (file) {
        for (const StandIn::PlaylistEntry& entry : StandIn::ReadPlaylistFile(*file))
            paths.push_back(entry.path);
    }
    return paths;
}

}  // namespace

MpvPlayer::MpvPlayer(const StandIn::PlayerKindInfo& kind, StandIn::LaunchArguments launch, MpvPlayerOptions options)
    : kind_(kind), launch_(std::move(launch)), options_(std::move(options))
{
}

MpvPlayer::~MpvPlayer()
{
    // The window goes first: from here on nobody finds a player that is ending.
    window_.reset();
    ipcNotifier_.reset();
    exitNotifier_.reset();
    catalogue_.reset();
    // Our end of the connection closing is mpv's sign to quit.
    if (ipc_)
        ipc_->Close();
    process_.Stop(kStopLimitMs);
    if (!inputConf_.empty())
        ::unlink(inputConf_.c_str());
}

std::vector<std::string> MpvPlayer::MpvOptions(const std::string& inputConf) const
{
    // Our own bindings and no one's configuration: what the phone sees must
    // not depend on a person's mpv settings. --mpv-option adds to these.
    std::vector<std::string> options{
        "--no-config",
        "--no-input-default-bindings",
        "--input-conf=" + inputConf,
        "--no-input-terminal",
        "--quiet",
        "--msg-level=all=error",
        // Stays open and keeps its window without a file, like a desktop player.
        "--idle=yes",
        "--force-window=yes",
        std::string("--title=${?media-title:${media-title} - }daridadod2 ") + (kind_.video ? "video" : "audio")
            + " player",
    };
    if (launch_.fullscreen && kind_.video)
        options.push_back("--fullscreen");
    options.insert(options.end(), options_.extraOptions.begin(), options_.extraOptions.end());
    return options;
}

bool MpvPlayer::Start(std::string& error)
{
    inputConf_ = WriteMpvInputConf();
    if (inputConf_.empty()) {
        error = "cannot write the key bindings to the private files folder";
        return false;
    }
    UniqueFd connection;
    if (!process_.Start(options_.program, MpvOptions(inputConf_), connection, error))
        return false;
    ipc_ = std::make_unique<MpvIpcClient>(std::move(connection));
    if (!AwaitMpv()) {
        error = options_.program + " did not answer on its IPC connection";
        return false;
    }
    control_ = std::make_unique<MpvControl>(*ipc_);
    if (kind_.video)
        catalogue_ = std::make_unique<MpvVideoCatalogue>(*control_, kind_.kind != 1, process_.Pid());
    else
        catalogue_ = std::make_unique<MpvAudioCatalogue>(*control_, process_.Pid());
    const std::vector<std::string> items = PlaylistPaths(launch_.playlistFile);
    catalogue_->OpenLaunchList(items, launch_.openTab);

    ipcNotifier_ = std::make_unique<QSocketNotifier>(ipc_->Fd(), QSocketNotifier::Read);
    QObject::connect(ipcNotifier_.get(), &QSocketNotifier::activated, QCoreApplication::instance(),
                     [this] { OnMpvReadable(); });
    if (process_.ExitFd() >= 0) {
        exitNotifier_ = std::make_unique<QSocketNotifier>(process_.ExitFd(), QSocketNotifier::Read);
        QObject::connect(exitNotifier_.get(), &QSocketNotifier::activated, QCoreApplication::instance(), [] {
            Say("mpv ended");
            QCoreApplication::quit();
        });
    }
    // The window names mpv's process, whose window the desktop shows: the
    // companion brings that one forward and presses its keys there.
    window_ = std::make_unique<MessageWindow>(
        AppController::PlayerWindowClass(kind_.kind),
        [this](const WindowMessage& message) { return OnWindowMessage(message); },
        static_cast<std::uint32_t>(process_.Pid()));
    if (!window_->IsCreated()) {
        error = "cannot register the player window";
        return false;
    }
    Say("daridadod2-player ready: kind " + std::string(kind_.name) + ", backend mpv, window " + window_->Handle()
        + ", marker " + (launch_.launchMarker.empty() ? "none" : launch_.launchMarker) + ", fullscreen "
        + (launch_.fullscreen ? "on" : "off") + ", items " + std::to_string(items.size())
        + (launch_.openTab ? ", tab " + *launch_.openTab : ""));
    return true;
}

bool MpvPlayer::AwaitMpv()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    Json::Value probe(Json::arrayValue);
    probe.append("get_version");
    while (ipc_->IsOpen() && std::chrono::steady_clock::now() < deadline) {
        if (ipc_->Command(probe).Ok())
            return true;
    }
    return false;
}

std::int64_t MpvPlayer::OnWindowMessage(const WindowMessage& message)
{
    switch (message.message) {
    case WM_CLOSE:
        Say("closing");
        QCoreApplication::quit();
        return 0;
    case WM_COPYDATA:
        if (message.dwData == StandIn::kHandOverTag)
            OnHandOver(message.data);
        else
            OnAction(StandIn::ActionText(message), message.from);
        return 1;
    case WM_COMMAND:
        Say("command " + std::to_string(message.wParam));
        catalogue_->OnCommand(message.wParam);
        return 0;
    default:
        return 0;
    }
}

void MpvPlayer::OnHandOver(const std::string& bytes)
{
    const StandIn::LaunchArguments launch = StandIn::DecodeHandOver(bytes);
    const std::vector<std::string> items = PlaylistPaths(launch.playlistFile);
    if (launch.playlistFile || launch.openTab)
        catalogue_->OpenLaunchList(items, launch.openTab);
    Say("handed over: items " + std::to_string(items.size()) + (launch.openTab ? ", tab " + *launch.openTab : ""));
}

void MpvPlayer::OnAction(const std::string& text, const WindowHandle& from)
{
    StandIn::ActionRequest request;
    if (!StandIn::ReadAction(text, kind_.video, request)) {
        Say("ignored a malformed action");
        return;
    }
    if (!from.empty())
        lastFrom_ = from;
    const std::string& command = request.command;
    TiXmlElement result = StandIn::ResultElement(command);
    const MpvCatalogue::Outcome outcome = catalogue_->Answer(command, *request.action, request.id, result);
    if (outcome == MpvCatalogue::Outcome::Unknown) {
        Say("ignored action " + command);
        return;
    }
    if (command != "getstate")
        Say("action " + command);
    if (outcome == MpvCatalogue::Outcome::Answered && !from.empty())
        SendReply(from, request.id, result);
    HandleEvents();
}

void MpvPlayer::OnMpvReadable()
{
    if (!ipc_->ReadAvailable()) {
        // mpv closed the connection or broke the protocol: it is done for.
        ipcNotifier_->setEnabled(false);
        Say("mpv connection ended");
        QCoreApplication::quit();
    }
    HandleEvents();
}

// Events also arrive while an action waits for its replies; they are
// handled after it, not only when more data comes.
void MpvPlayer::HandleEvents()
{
    while (const auto event = ipc_->NextEvent()) {
        if ((*event)["event"] != "file-loaded")
            continue;
        if (const auto path = control_->Text("path"))
            Say("item " + NameToWire(*path));
        for (const TiXmlElement& answer : catalogue_->AnswersOnFileLoaded()) {
            if (!lastFrom_.empty())
                SendReply(lastFrom_, "", answer);
        }
    }
}

void MpvPlayer::SendReply(const WindowHandle& to, const std::string& id, const TiXmlElement& result)
{
    // Sent from inside our handler while the companion may be waiting for
    // us: the channel serves our window meanwhile.
    if (!SendCopyData(to, window_->Handle(), StandIn::kUtf16Tag, StandIn::ReplyBytes(StandIn::DocumentRoot(kind_.video), id, result)))
        Say("reply to " + to + " was not taken");
}

}  // namespace DarIdadod::Mpv
