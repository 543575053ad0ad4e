#pragma once

// The desktop clipboard. The text is held by the companion's main thread
// (QClipboard) until another program takes the clipboard. Without a GUI
// application (the headless companion) there is no clipboard to open.

#include <string_view>

namespace DarIdadod::Platform::Clipboard {

// Replaces the clipboard with the UTF-8 text (a malformed sequence becomes
// U+FFFD); false when the clipboard could not be opened or set. Any thread;
// the work runs on the main thread. With the input recorder, the recorder is
// the clipboard: the text becomes a "clipboard" line, the desktop's
// clipboard is left alone, and the result is true, with or without a display.
bool SetText(std::string_view text);

}  // namespace DarIdadod::Platform::Clipboard
