/*
 * Checks LineInput, which gathers bytes from a handle on each Fill and hands out only complete
 * lines. Also checks WaitReadableAny, which reports for each handle whether it is readable.
 */
#include "platform/LineInput.h"
#include "support/InputPipe.h"

#include <gtest/gtest.h>

#include <string>

namespace DarIdadod::Platform {
namespace {

using Test::InputPipe;

TEST(LineInputTest, SplitsLinesAcrossReadsAndKeepsAnUnendedLastLineForTheEnd)
{
    InputPipe pipe;
    LineInput input(pipe.Reader());
    // The write stops mid-line, so after one Fill only the CR LF line is complete.
    pipe.Write("1234\r\n{\"cmd\":");
    ASSERT_TRUE(input.Fill());
    EXPECT_EQ(input.NextLine(), "1234") << "a line typed with CR LF loses both";
    EXPECT_EQ(input.NextLine(), std::nullopt) << "half a line is no line yet";

    // The rest of the held line arrives together with an empty line and an unended word.
    pipe.Write("\"x\"}\n\nlast");
    ASSERT_TRUE(input.Fill());
    EXPECT_EQ(input.NextLine(), "{\"cmd\":\"x\"}");
    EXPECT_EQ(input.NextLine(), "");
    EXPECT_EQ(input.NextLine(), std::nullopt);

    // Once the write end closes, Fill returns false and marks the input ended, and that releases
    // the held tail as a last line.
    pipe.End();
    EXPECT_FALSE(input.Fill());
    EXPECT_TRUE(input.Ended());
    EXPECT_EQ(input.NextLine(), "last") << "the last line without a line end is not lost";
    EXPECT_EQ(input.NextLine(), std::nullopt);
}

TEST(LineInputTest, WaitReportsWhichHandleIsReadable)
{
    InputPipe quiet;
    InputPipe talking;
    // The -1 entry keeps its slot, so the result stays aligned with the handles and reports that
    // slot as not ready.
    const int handles[] = {quiet.Reader(), -1, talking.Reader()};
    std::vector<bool> ready;
    EXPECT_FALSE(WaitReadableAny(handles, 0, ready)) << "nothing to read yet";

    talking.Write("x\n");
    ASSERT_TRUE(WaitReadableAny(handles, 10000, ready));
    EXPECT_EQ(ready, (std::vector<bool>{false, false, true}));

    quiet.End();
    ASSERT_TRUE(WaitReadableAny(handles, 10000, ready));
    EXPECT_TRUE(ready[0]) << "an ended input counts as readable, so its end is noticed";
}

}  // namespace
}  // namespace DarIdadod::Platform
