/*
 * Wraps a pipe that stands in for standard input: the test writes at the write end, the code under
 * test reads Reader, and End or destruction closes the write end.
 */
#include "support/InputPipe.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace DarIdadod::Test {

InputPipe::InputPipe()
{
    EXPECT_EQ(::pipe(ends_), 0) << "cannot make a pipe";
}

InputPipe::~InputPipe()
{
    End();
    if (ends_[0] >= 0)
        ::close(ends_[0]);
}

void InputPipe::Write(const std::string& text)
{
    EXPECT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void InputPipe::End()
{
    if (ends_[1] >= 0)
        ::close(ends_[1]);
    ends_[1] = -1;
}

}  // namespace DarIdadod::Test
