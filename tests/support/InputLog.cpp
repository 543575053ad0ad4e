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
    std::vector<std::string> lines;
    std::istringstream text(ReadTextFile(Path()));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::error_code ignored;
    std::filesystem::remove(Path(), ignored);
    return lines;
}

}  // namespace DarIdadod::Test
