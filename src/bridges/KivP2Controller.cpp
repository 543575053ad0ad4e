#include "bridges/KivP2Controller.h"

#include "bridges/AppControllerEventHandler.h"
#include "bridges/LeadingNumber.h"
#include "bridges/PlayerChannel.h"
#include "bridges/PlayerKeys.h"
#include "bridges/PlayerReply.h"
#include "bridges/PlaylistFiles.h"
#include "bridges/VideoReplies.h"
#include "platform/Input.h"
#include "platform/Process.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowChannel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace DarIdadod::AppController {

using Controller::RemoteMessage;
using Params = std::optional<std::vector<std::string>>;

namespace {

// The numbered controls sent as XML actions instead of keys, whatever the
// player's version.
constexpr NumberedAction kControlActions[] = {
    {9, u"mute"}, {10, u"hide"},       {18, u"prev"}, {19, u"next"},
    {20, u"volumeup"}, {21, u"volumedown"}, {22, u"ff"}, {23, u"rew"},
};

// Phone commands without params that are one numbered control.
constexpr struct {
    std::string_view command;
    int control;
} kControlCommands[] = {
    {"open", 0},           {"up", 1},           {"down", 2},
    {"left", 3},           {"right", 4},        {"enter", 5},
    {"mute", 9},           {"hide", 10},        {"fullscreen", 11},
    {"caption_sync_forward", 13}, {"caption_sync_backward", 14},
    {"speed_normal", 15},  {"speed_up", 16},    {"speed_down", 17},
    {"prev", 18},          {"next", 19},        {"volume_up", 20},
    {"volume_down", 21},   {"fast_forward", 22}, {"ff", 22},
    {"rewind", 23},        {"rew", 23},
};

constexpr SimpleCommand kSimpleCommands[] = {
    {"captioninfo", u"caption_info"},
};

// Replies the phone learns about otherwise (from the next state or the
// cache) and that are therefore not sent.
constexpr std::string_view kUnsentReplies[] = {"hide", "fullscreen", "mute", "abrepeat"};

constexpr int kAspectRatioFirstCommand = 32850;
constexpr int kAspectRatioModes = 5;

// What an element command sends: a result, and the element (nothing when empty).
struct Built {
    int result = -1;
    std::string element;
};

bool IsText(std::string_view utf8)
{
    bool lossless = false;
    Platform::Utf8ToUtf16(utf8, &lossless);
    return lossless;
}

// An attribute value escaped for the action document.
std::string Attribute(std::string_view value)
{
    std::string escaped;
    TiXmlBase::EncodeString(std::string(value), &escaped);
    return escaped;
}

bool ExactlyOneText(const Params& params)
{
    return params && params->size() == 1 && IsText(params->front());
}

// One "filepath" element per path, in order. Paths are file names, of any
// bytes: each element carries them losslessly.
std::string FilePathElements(const std::vector<std::string>& paths)
{
    std::string elements;
    for (const std::string& path : paths)
        elements += MakePathElement("filepath", path);
    return elements;
}

std::string AttributeElement(std::string_view command, std::string_view attribute, std::string_view value)
{
    return "<action command=\"" + std::string(command) + "\" " + std::string(attribute) + "=\"" + Attribute(value)
           + "\"/>";
}

Built Caption(const Params& params)
{
    if (params && params->size() == 1) {
        if (!IsText(params->front()))
            return {};
        return {0, AttributeElement("caption", "caption", params->front())};
    }
    return {0, "<action command=\"caption\" />"};
}

Built PlayItems(const Params& params, std::string_view command, bool paramsRequired)
{
    if (!HasParams(params))
        return {paramsRequired ? -1 : 0, ""};
    return {0, "<action command=\"" + std::string(command) + "\">" + FilePathElements(*params) + "</action>"};
}

Built AddToPlaylist(const Params& params)
{
    return PlayItems(params, "add_playitem", true);
}

Built RemovePlayItem(const Params& params)
{
    return PlayItems(params, "remove_playitem", false);
}

Built ChangePlayOrder(const Params& params)
{
    if (!params || params->size() != 2)
        return {};
    return {0, "<action command=\"move_playitem\">" + FilePathElements({(*params)[0]}) + "<order>"
                   + std::to_string(LeadingInt((*params)[1])) + "</order></action>"};
}

// A command whose one param is a path in a "filepath" element; an empty
// path sends nothing.
Built OnePathElement(const Params& params, std::string_view command)
{
    if (!params || params->size() != 1)
        return {};
    if (params->front().empty())
        return {0, ""};
    return {0, "<action command=\"" + std::string(command) + "\">" + FilePathElements(*params) + "</action>"};
}

Built PlayPlayItem(const Params& params)
{
    return OnePathElement(params, "play_playitem");
}

Built SetCaption(const Params& params)
{
    return OnePathElement(params, "set_caption");
}

// A command whose one param is passed unchanged as an attribute.
Built OneAttribute(const Params& params, std::string_view command, std::string_view attribute, bool emptySendsNothing)
{
    if (!ExactlyOneText(params))
        return {};
    if (emptySendsNothing && params->front().empty())
        return {0, ""};
    return {0, AttributeElement(command, attribute, params->front())};
}

Built CaptionSync(const Params& params)
{
    return OneAttribute(params, "caption_sync", "sync", false);
}

Built CaptionSize(const Params& params)
{
    return OneAttribute(params, "caption_size", "size", false);
}

Built PlayRateText(const Params& params)
{
    return OneAttribute(params, "set_play_rate", "play_rate", false);
}

Built SetCaptionLanguage(const Params& params)
{
    return OneAttribute(params, "set_caption_lang", "lcid", true);
}

Built PlayRateNumber(const Params& params)
{
    if (!params || params->size() != 1)
        return {};
    const double rate = std::strtod(params->front().c_str(), nullptr);
    // "inf" or "nan" is no rate a player could take.
    if (!std::isfinite(rate))
        return {};
    char text[400];
    std::snprintf(text, sizeof text, "%f", rate);
    return {0, AttributeElement("set_play_rate", "play_rate", text)};
}

Built AbRepeat(const Params& params)
{
    if (!params || params->empty() || params->size() > 2 || params->front().empty())
        return {};
    const std::string& action = params->front();
    if (action == "cancel")
        return {0, "<action command=\"cancel_AB_repeat\" />"};
    if (action != "seta" && action != "setb")
        return {};
    int position = params->size() == 2 && !(*params)[1].empty() ? LeadingInt((*params)[1]) : -1;
    if (position == 0)
        position = 1;
    if (position < 0)
        return {0, ""};
    return {0, "<action command=\"AB_repeat\" type=\"" + std::string(action == "seta" ? "A" : "B") + "\" pos=\""
                   + std::to_string(position) + "\"/>"};
}

// Phone commands that send one element and end with the foreground step.
constexpr struct {
    std::string_view command;
    Built (*build)(const Params&);
} kElementCommands[] = {
    {"caption", Caption},
    {"addtoplaylist", AddToPlaylist},
    {"removeplayitem", RemovePlayItem},
    {"changeplayorder", ChangePlayOrder},
    {"playplayitem", PlayPlayItem},
    {"captionsync", CaptionSync},
    {"captionsize", CaptionSize},
    {"playrate", PlayRateText},
    {"setplayrate", PlayRateNumber},
    {"setcaption", SetCaption},
    {"setcaptionlang", SetCaptionLanguage},
    {"abrepeat", AbRepeat},
};

// 1 for "1", 0 for any other text; nothing for a missing or empty element.
std::optional<int> FlagOfElement(const PlayerReply& reply, const char* name)
{
    const auto text = reply.ChildText(name);
    if (!text || text->empty())
        return std::nullopt;
    return *text == "1" ? 1 : 0;
}

bool IsKnownFlag(int value)
{
    return value == 0 || value == 1;
}

const char* OnOff(int value)
{
    return value == 1 ? "on" : "off";
}

// The window exactly covers one monitor: it is in full screen already.
bool CoversAMonitor(const Platform::WindowHandle& player, const std::vector<Platform::Rect>& monitors)
{
    const auto rect = Platform::Desktop::ProcessWindowRect(Platform::WindowProcessId(player));
    return rect && std::find(monitors.begin(), monitors.end(), *rect) != monitors.end();
}

int ChildInt(const PlayerReply& reply, const char* name)
{
    return LeadingInt(reply.ChildText(name).value_or(""));
}

}  // namespace

CKivP2Controller::CKivP2Controller(IAppControllerEventHandler* handler)
    : CKivPController(handler), monitorSource_(Platform::Desktop::Monitors)
{
    ResetStateCache();
}

void CKivP2Controller::SetMonitorSource(MonitorSource source)
{
    std::lock_guard lock(monitorSourceLock_);
    monitorSource_ = std::move(source);
}

int CKivP2Controller::DoCommand(const std::string& command, const Params& params, int tabIndex,
                                const std::optional<std::string>& tabList)
{
    for (const auto& entry : kControlCommands) {
        if (entry.command == command) {
            SendControl(entry.control);
            return 0;
        }
    }
    for (const auto& entry : kElementCommands) {
        if (entry.command != command)
            continue;
        const Built built = entry.build(params);
        if (built.result != 0)
            return built.result;
        if (!built.element.empty())
            SendElement(built.element);
        ForegroundAfterCommand(PlayerWindow(), mobileConnected);
        return 0;
    }
    if (command == "aspect_ratio" || command == "aspectratio") {
        CycleAspectRatio();
        return 0;
    }
    if (command == "volume")
        return SetVolume(params);
    if (command == "capture")
        return RequestAction(4);
    if (command == "monitor" || command == "changemonitor")
        return RequestAction(14);
    if (command == "sendhello") {
        TypeHello(params);
        return 0;
    }
    if (command == "playwithplaylist")
        return PlayWithPlaylist(params);
    if (SendSimpleCommand(kSimpleCommands, command))
        return 0;
    return CKivPController::DoCommand(command, params, tabIndex, tabList);
}

bool CKivP2Controller::KnowsCommand(std::string_view command) const
{
    constexpr std::string_view kOthers[] = {"aspect_ratio", "aspectratio", "volume",         "capture",
                                            "monitor",      "changemonitor", "sendhello",    "playwithplaylist"};
    const auto named = [&](const auto& entry) { return entry.command == command; };
    return std::any_of(std::begin(kControlCommands), std::end(kControlCommands), named)
        || std::any_of(std::begin(kElementCommands), std::end(kElementCommands), named)
        || std::any_of(std::begin(kSimpleCommands), std::end(kSimpleCommands), named)
        || std::find(std::begin(kOthers), std::end(kOthers), command) != std::end(kOthers)
        || CKivPController::KnowsCommand(command);
}

int CKivP2Controller::SetVolume(const Params& params)
{
    if (!params || params->size() != 1)
        return -1;
    // Any other direction is no volume change, and no error either.
    if (params->front() == "up")
        SendControl(20);
    else if (params->front() == "down")
        SendControl(21);
    return 0;
}

int CKivP2Controller::PlayWithPlaylist(const Params& params)
{
    if (HasParams(params))
        Services::LaunchVideoPlayerWithPlaylist(0, Services::MakeMediaItems(*params));
    ForegroundAfterCommand(PlayerWindow(), mobileConnected);
    return 0;
}

bool CKivP2Controller::RequestWindowPlacement(const WindowPlacement& placement)
{
    const Platform::Rect& rect = placement.rect;
    char element[200];
    std::snprintf(element, sizeof element,
                  "<action command=\"setwindowpos\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fullscreen=\"%d\"/>",
                  rect.left, rect.top, rect.Width(), rect.Height(), placement.fullscreen);
    return SendElement(element);
}

int CKivP2Controller::SendControl(int control, int, int)
{
    const Platform::WindowHandle player = PlayerWindow();
    if (player.empty())
        return -1;
    if (control == 11) {
        ActivatePlayerWindow(player);
        ToggleFullscreen(player);
        return 0;
    }
    if (SendControlAction(kControlActions, control))
        return 0;
    return CKivPController::SendControl(control);
}

void CKivP2Controller::ToggleFullscreen(const Platform::WindowHandle& player)
{
    MonitorSource monitors;
    {
        std::lock_guard lock(monitorSourceLock_);
        monitors = monitorSource_;
    }
    if (auto* handler = eventHandler.load(); handler && !CoversAMonitor(player, monitors()))
        handler->OnPlayerFullscreen(this);
    SendSimpleAction(u"fullscreen");
    ForegroundAfterCommand(player, mobileConnected);
}

void CKivP2Controller::CycleAspectRatio()
{
    const Platform::WindowHandle player = PlayerWindow();
    if (player.empty())
        return;
    int index = aspectRatioIndex + 1;
    if (index >= kAspectRatioModes)
        index = 0;
    aspectRatioIndex = index;
    Platform::WindowMessage command;
    command.message = Platform::WM_COMMAND;
    command.wParam = kAspectRatioFirstCommand + index;
    Platform::PostWindowMessage(player, command);
}

// A sign of life typed into a new text document: the phone's word, or Hello.
void CKivP2Controller::TypeHello(const Params& params)
{
    using Platform::Input::KeybdEvent;
    if (!TypingPause(std::chrono::milliseconds(0)))
        return;  // stopped: no new document either
    std::string document;
    if (!Platform::CreateUniqueFile(Platform::PrivateFilesFolder(), "QX", document).IsValid()
        || !Platform::Process::ShellOpen(document))
        return;
    if (!TypingPause(std::chrono::milliseconds(500)))
        return;
    const auto press = [](std::uint8_t vk, bool shifted) {
        if (shifted)
            KeybdEvent(Platform::VK_SHIFT, 0);
        KeybdEvent(vk, 0);
        KeybdEvent(vk, Platform::KEYEVENTF_KEYUP);
        if (shifted)
            KeybdEvent(Platform::VK_SHIFT, Platform::KEYEVENTF_KEYUP);
    };
    if (!params || params->size() != 1) {
        press('H', true);
        for (char c : std::string_view("ELLO"))
            press(static_cast<std::uint8_t>(c), false);
        return;
    }
    for (char c : params->front()) {
        if (c >= 'A' && c <= 'Z')
            press(static_cast<std::uint8_t>(c), true);
        else if (c >= 'a' && c <= 'z')
            press(static_cast<std::uint8_t>(c - 'a' + 'A'), false);
        else if (c == '0' || c == '1' || c == ' ')
            press(static_cast<std::uint8_t>(c), false);
        else
            continue;
        if (!TypingPause(std::chrono::milliseconds(100)))
            return;
    }
}

bool CKivP2Controller::TypingPause(std::chrono::milliseconds pause)
{
    std::unique_lock lock(typingLock_);
    return !typingStopChanged_.wait_for(lock, pause, [this] { return typingStopped_; });
}

void CKivP2Controller::StopTyping()
{
    std::lock_guard lock(typingLock_);
    typingStopped_ = true;
    typingStopChanged_.notify_all();
}

void CKivP2Controller::AllowTyping()
{
    std::lock_guard lock(typingLock_);
    typingStopped_ = false;
}

bool CKivP2Controller::SendElement(const std::string& element)
{
    return SendPlayerAction(Platform::Utf8ToUtf16(element));
}

void CKivP2Controller::ResetStateCache()
{
    std::lock_guard lock(cacheLock_);
    cacheDirty = false;
    for (auto* state : {&fullscreenState, &minimizedState, &muteState})
        *state = -1;
    abRepeat.Reset();
}

bool CKivP2Controller::TranslateVideoReply(const PlayerReply& reply, RemoteMessage& message)
{
    const std::string& command = reply.Command();
    message.SetField("targetapp", "kivplayer");
    if (command == "getstate") {
        TranslateState(reply, message);
        if (v2Protocol) {
            UpdateWindowStateCache(reply);
            if (auto changed = abRepeat.Update(reply, "kivplayer"))
                SendMessageToMobile(*changed);
        }
    } else if (command == "setting_info") {
        TranslateSettingInfo(reply, message);
    } else if (command == "caption_sync") {
        TranslateCaptionSync(reply, message);
    } else if (command == "caption_size") {
        const auto size = reply.ChildText("size");
        if (!size)
            return false;
        message.SetCommand("captionsize");
        message.SetParam("size", *size);
        if (const auto type = reply.ChildText("type"))
            message.SetParam("type", *type);
    } else if (command == "set_play_rate") {
        const auto rate = reply.ChildText("play_rate");
        if (!rate)
            return false;
        message.SetCommand("playrate");
        message.SetParam("playrate", *rate);
    } else if (command == "volumeup" || command == "volumedown") {
        message.SetCommand("volume");
        if (v2Protocol) {
            const std::string volume = reply.ResultAttribute("volume");
            if (volume.empty())
                return false;
            message.SetParam("volume", volume);
            if (const std::string mute = reply.ResultAttribute("mute"); !mute.empty())
                message.SetParam("mute", mute == "1" ? "on" : "off");
        } else {
            const auto volume = reply.ChildText("volume");
            if (!volume)
                return false;
            message.SetParam("volume", *volume);
        }
    } else if (command == "getwindowpos") {
        if (reply.ResultAttribute("related") == "changemonitor")
            MoveToNextMonitor(reply);
        return false;
    } else if (command == "hide") {
        message.SetCommand("hide");
        if (const std::string fullscreen = reply.ResultAttribute("fullscreen"); !fullscreen.empty()) {
            message.SetParam("fullscreen", fullscreen == "1" ? "on" : "off");
            message.SetParam("minimized", fullscreen == "1" ? "off" : "on");
        }
    } else if (command == "fullscreen") {
        message.SetCommand("fullscreen");
        if (const std::string minimized = reply.ResultAttribute("minimized"); !minimized.empty()) {
            message.SetParam("minimized", "off");
            if (minimized == "1")
                message.SetParam("fullscreen", "on");
            else
                message.SetParam("fullscreen", reply.ResultAttribute("fullscreen") == "1" ? "off" : "on");
        }
    } else if (command == "ff" || command == "rew") {
        TranslateSkip(reply, command == "ff", message);
    } else if (command == "mute") {
        message.SetCommand("mute");
        if (const std::string mute = reply.ResultAttribute("mute"); !mute.empty())
            message.SetParam("mute", mute == "1" ? "on" : "off");
    } else if (command == "AB_repeat" || command == "cancel_AB_repeat") {
        message.SetCommand("abrepeat");
    } else if (command == "caption_info" || command == "set_caption") {
        TranslateCaptionInfo(reply, command == "set_caption", message);
    } else if (command == "set_caption_lang") {
        message.SetCommand("setcaptionlang");
        message.SetParam("resultmsg", reply.ResultText() == "ok" ? "success" : "err");
        if (const std::string lcid = reply.ResultAttribute("lcid"); !lcid.empty())
            message.SetParam("lcid", lcid);
    } else {
        return CKivPController::TranslateVideoReply(reply, message);
    }
    return true;
}

void CKivP2Controller::DispatchReply(const RemoteMessage& message)
{
    const std::string& command = message.Command();
    if (std::find(std::begin(kUnsentReplies), std::end(kUnsentReplies), command) != std::end(kUnsentReplies))
        return;
    CKivPController::DispatchReply(message);
}

void CKivP2Controller::UpdateWindowStateCache(const PlayerReply& reply)
{
    RemoteMessage info;
    {
        std::lock_guard lock(cacheLock_);
        const std::pair<const char*, std::atomic<int>*> states[] = {
            {"fullscreen", &fullscreenState}, {"minimized", &minimizedState}, {"mute", &muteState}};
        for (const auto& [element, cached] : states) {
            const auto value = FlagOfElement(reply, element);
            if (value && *value != cached->load()) {
                *cached = *value;
                cacheDirty = true;
            }
        }
        if (!cacheDirty)
            return;
        cacheDirty = false;
        if (!IsKnownFlag(fullscreenState) || !IsKnownFlag(minimizedState) || !IsKnownFlag(muteState))
            return;
        info.SetCommand("remoconinfo");
        info.SetField("targetapp", "kivplayer");
        for (const auto& [element, cached] : states)
            info.SetParam(element, OnOff(*cached));
    }
    SendMessageToMobile(info);
}

void CKivP2Controller::MoveToNextMonitor(const PlayerReply& reply)
{
    MonitorSource monitors;
    {
        std::lock_guard lock(monitorSourceLock_);
        monitors = monitorSource_;
    }
    const auto placements = NextMonitorPlacements(monitors(), ChildInt(reply, "x"), ChildInt(reply, "y"),
                                                  ChildInt(reply, "width"), ChildInt(reply, "height"),
                                                  ChildInt(reply, "fullscreen"));
    for (const WindowPlacement& placement : placements)
        RequestWindowPlacement(placement);
}

}  // namespace DarIdadod::AppController
