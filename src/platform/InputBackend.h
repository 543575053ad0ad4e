#pragma once

// The ways Input can act, side by side; Input.cpp picks one per process.

#include <cstdint>
#include <memory>
#include <string>

namespace DarIdadod::Platform {

class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    virtual void Key(std::uint8_t vk, bool up) = 0;
    virtual void Mouse(std::uint32_t flags, int dx, int dy, int data) = 0;
    // Offers the text that is about to be put on the clipboard (already in
    // its final form). True when the backend takes the clipboard's place
    // (the recorder): the desktop's clipboard is then left alone.
    virtual bool TakeClipboardText(const std::string& text) = 0;
};

// The backend of this process.
IInputBackend& InputBackend();

// Appends one line per call to the file.
std::unique_ptr<IInputBackend> MakeInputRecorder(std::string path);

// XTest on the shared X connection; does nothing while there is no display.
std::unique_ptr<IInputBackend> MakeInputX11();

// The X pointer mapping has buttons 1 and 3 exchanged (read-only, so the
// recorder asks the display too when there is one).
bool X11ButtonsSwapped();

}  // namespace DarIdadod::Platform
