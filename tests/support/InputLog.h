#pragma once

// The input recorder of a test process: create it before anything presses a
// key or moves the mouse (the backend is picked once per process). It also
// removes DISPLAY, so that nothing can reach a real desktop.

#include <cstddef>
#include <string>
#include <vector>

namespace DarIdadod::Test {

class InputLog {
public:
    InputLog();
    ~InputLog();

    InputLog(const InputLog&) = delete;
    InputLog& operator=(const InputLog&) = delete;

    std::string Path() const { return folder_ + "/input.log"; }

    // The whole lines recorded since the last call.
    std::vector<std::string> TakeLines();

private:
    std::string folder_;
    std::size_t taken_ = 0;  // bytes of the file already returned
};

}  // namespace DarIdadod::Test
