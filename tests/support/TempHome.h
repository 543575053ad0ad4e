#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DarIdadod::Test {

// A fresh folder that stands in for the user's home: HOME, the XDG folders
// and TMPDIR all point into it for the test's duration, and it is removed
// afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& relative) const { return path_ + "/" + relative; }

    // The environment entries that make a child process use this home.
    std::vector<std::string> Environment() const;

private:
    std::string path_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Writes a file with the given bytes, creating its folders.
void WriteTextFile(const std::string& path, const std::string& bytes);
std::string ReadTextFile(const std::string& path);

}  // namespace DarIdadod::Test
