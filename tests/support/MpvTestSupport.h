#pragma once

// For tests and measurements of the mpv players: media made with ffmpeg,
// the mpv player installed headless for a test's home, and a second IPC
// connection to its mpv through which a test sees mpv's own properties.

#include "MpvControl.h"
#include "MpvIpcClient.h"
#include "support/TempHome.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DarIdadod::Test {

// Why mpv tests cannot run here ("mpv is not installed"), or empty.
std::string MissingMpvTools();

// Runs ffmpeg with the arguments (already quoted for the shell) and writes
// `output`; true when the file is there.
bool MakeMedia(const TempHome& home, const std::string& arguments, const std::string& output);

// Installs the mpv player of the kind for the home with null video and
// audio output and an extra IPC socket at `observerSocket` for the test.
bool InstallMpvPlayer(const TempHome& home, const std::string& kind, const std::string& observerSocket);

// A connection of the test's own to the player's mpv.
class MpvObserver {
public:
    // Connects once the socket takes connections; false when it never did
    // within the limit.
    bool Connect(const std::string& socketPath);

    Mpv::MpvControl& Control() { return *control_; }
    // Waits until the property's value, as mpv reports it, satisfies `accept`.
    bool WaitFor(const std::string& property, const std::function<bool(const Json::Value&)>& accept);
    Json::Value Value(const std::string& property);

private:
    std::unique_ptr<Mpv::MpvIpcClient> ipc_;
    std::unique_ptr<Mpv::MpvControl> control_;
};

}  // namespace DarIdadod::Test
