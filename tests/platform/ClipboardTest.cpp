// The clipboard of a process without a GUI application, such as the headless
// companion. (The X clipboard itself is tried under Xvfb, X11InputTest.)

#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace DarIdadod::Test {
namespace {

// Without the recorder nothing stands in for the missing clipboard, so a
// paste gives up rather than press Ctrl+V over whatever was there before.
TEST(ClipboardTest, HeadlessWithoutTheRecorderNothingCanBeSet)
{
    // Before anything in this process picks its input backend.
    ::unsetenv("DARIDADOD2_INPUT_LOG");
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(Platform::Clipboard::SetText("a\r\nb"));
}

}  // namespace
}  // namespace DarIdadod::Test
