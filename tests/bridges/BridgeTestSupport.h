#pragma once

// Small fixtures for the bridge suites: an event handler that records what
// a bridge tells the controller, and a scripted player window that records
// the actions it receives.

#include "bridges/AppControllerEventHandler.h"
#include "platform/MessageWindow.h"
#include "platform/WindowMessage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DarIdadod::Test {

struct SentFile {
    std::string message;
    std::string path;
    std::string binid;
    int deleteAfterSend = 0;
    std::string targetapp;
};

class RecordingEventHandler final : public AppController::IAppControllerEventHandler {
public:
    void OnMonitorStarted(bool running, AppController::IAppController*) override { monitorRunning.push_back(running); }
    void SendToMobile(std::string_view message, AppController::IAppController*) override
    {
        messages.emplace_back(message);
    }
    void SendFileToMobile(std::string_view message, std::string_view path, std::string_view binid, int deleteAfter,
                          std::string_view targetapp, AppController::IAppController*) override
    {
        files.push_back({std::string(message), std::string(path), std::string(binid), deleteAfter,
                         std::string(targetapp)});
    }
    void OnAppStarted(AppController::IAppController*) override { ++started; }
    void OnAppClosed(AppController::IAppController*) override { ++closed; }
    void OnPlayerFullscreen(AppController::IAppController*) override { ++fullscreenNotices; }

    // The messages whose "cmd" is the given one.
    std::vector<std::string> MessagesWithCommand(const std::string& command) const;

    std::vector<bool> monitorRunning;
    std::vector<std::string> messages;
    std::vector<SentFile> files;
    int started = 0;
    int closed = 0;
    int fullscreenNotices = 0;
};

// A player's main window in this process that records every action
// document it receives (as UTF-8 text) and the raw records.
class ScriptedPlayerWindow {
public:
    explicit ScriptedPlayerWindow(const std::string& windowClass);

    const Platform::WindowHandle& Handle() const { return window_->Handle(); }

    std::vector<Platform::WindowMessage> records;
    std::vector<std::string> documents;

private:
    std::unique_ptr<Platform::MessageWindow> window_;
};

// Runs a phone command as the session's receive thread runs it (a player
// start blocks its caller for up to 3 s) while this, the main thread, serves
// the bridges; the command's result.
int RunOnReceiveThread(const std::function<int()>& command);

}  // namespace DarIdadod::Test
