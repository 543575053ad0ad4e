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
};

// Appends one line per call to the file.
std::unique_ptr<IInputBackend> MakeInputRecorder(std::string path);

// XTest on the shared X connection; does nothing while there is no display.
std::unique_ptr<IInputBackend> MakeInputX11();

}  // namespace DarIdadod::Platform
