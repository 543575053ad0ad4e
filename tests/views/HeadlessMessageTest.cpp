// Without widgets (the headless companion) nobody can answer a message box:
// ShowMessageBox prints the message as one line and answers at once.

#include "views/prompts/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace DarIdadod::View {
namespace {

TEST(HeadlessMessageTest, PrintsOneLineAndAnswersWhatChangesNothing)
{
    int argc = 1;
    char name[] = "headless-message-test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::vector<std::string> lines;
    // The sink collects each printed line instead of writing it out.
    SetHeadlessMessageSink([&](std::string_view line) { lines.emplace_back(line); });

    struct Case {
        int style;
        int answer;
    };
    // Each style maps to a fixed answer: styles 0 and 3 give 1, style 1 gives 2 and style 4 gives
    // 7.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{4, 7}, Case{3, 1}}) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        lines.clear();
        EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("The port is in use.\nChoose another one."),
                                 QStringLiteral("DarIdadod2"), c.style),
                  c.answer);
        // The line starts with "Message: " and the title, and the newline in the text becomes a
        // space.
        EXPECT_EQ(lines, std::vector<std::string>{"Message: DarIdadod2: The port is in use. Choose another one."});
    }
    lines.clear();
    ShowMessageBox(nullptr, QStringLiteral("Untitled"), QString(), 0);
    // With an empty title, the title and its colon are left out.
    EXPECT_EQ(lines, std::vector<std::string>{"Message: Untitled"});
    EXPECT_EQ(CloseOpenMessageBoxes(), 0) << "there are no boxes to close";
    // Resets the sink so that no later call writes into lines after it goes out of scope.
    SetHeadlessMessageSink({});
}

}  // namespace
}  // namespace DarIdadod::View
