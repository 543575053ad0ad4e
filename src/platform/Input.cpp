#include "platform/Input.h"

#include "platform/InputBackend.h"
#include "platform/VirtualKeys.h"

#include <cstdlib>

namespace DarIdadod::Platform::Input {

namespace {

IInputBackend& Backend()
{
    static const std::unique_ptr<IInputBackend> backend = [] {
        const char* log = std::getenv("DARIDADOD2_INPUT_LOG");
        return (log && *log) ? MakeInputRecorder(log) : MakeInputX11();
    }();
    return *backend;
}

}  // namespace

void KeybdEvent(std::uint8_t vk, std::uint32_t flags)
{
    Backend().Key(vk, (flags & KEYEVENTF_KEYUP) != 0);
}

}  // namespace DarIdadod::Platform::Input
