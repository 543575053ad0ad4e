#pragma once

#include <string>

namespace DarIdadod::Test {

// A pipe that stands in for standard input: the test writes lines at one
// end and hands the other to the code under test.
class InputPipe {
public:
    InputPipe();
    ~InputPipe();

    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;

    int Reader() const { return ends_[0]; }

    void Write(const std::string& text);

    // Ends the input: the reader sees its end once it has read what was written.
    void End();

private:
    int ends_[2] = {-1, -1};
};

}  // namespace DarIdadod::Test
