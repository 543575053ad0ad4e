#pragma once

// ShowMessageBox serves every message of the application. With widgets it
// runs the modal message box on the main thread (a call from another thread
// waits for it there) and returns its result. Without them (the headless
// companion) nobody can answer: the message goes to the console sink as one
// line and the answer that changes nothing comes back at once: OK when OK
// is the only button, else Cancel or No.

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace DarIdadod::View {

// `style`: 0 OK, 1 OK and Cancel, 4 Yes and No (any other: OK).
// Returns 1 OK, 2 Cancel, 6 Yes, 7 No or 8 closed.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& title, int style);

// The answer a message box gets when nobody can answer it.
int HeadlessMessageAnswer(int style);
// The console line of a message: "Message: <title>: <text>" on one line
// (without a title "Message: <text>").
std::string HeadlessMessageLine(const QString& text, const QString& title);

// Where headless messages go (the shell's console); none drops them.
using MessageLineSink = std::function<void(std::string_view line)>;
void SetHeadlessMessageSink(MessageLineSink sink);

// At exit: every open message box of this application (a top-level window
// whose text is "DarIdadod2MessageBox") is told to close; each ends with 8.
// The number of boxes told. Main thread only.
int CloseOpenMessageBoxes();

}  // namespace DarIdadod::View
