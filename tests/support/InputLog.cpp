#include "support/InputLog.h"

#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace DarIdadod::Test {

InputLog::InputLog()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/daridadod2-keys-XXXXXX";
    folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    ::setenv("DARIDADOD2_INPUT_LOG", Path().c_str(), 1);
    ::unsetenv("DISPLAY");
}

InputLog::~InputLog()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> InputLog::TakeLines()
{
    // The file is only read, never emptied: a line being appended while the
    // test reads is taken whole by the next call instead of cut or lost.
    const std::string text = ReadTextFile(Path());
    const std::size_t end = text.rfind('\n');
    std::vector<std::string> lines;
    if (end == std::string::npos || end < taken_)
        return lines;
    std::istringstream complete(text.substr(taken_, end + 1 - taken_));
    for (std::string line; std::getline(complete, line);)
        lines.push_back(line);
    taken_ = end + 1;
    return lines;
}

}  // namespace DarIdadod::Test
