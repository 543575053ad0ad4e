#pragma once

// The key chord that opens the diagnostic window: hold D and press S (or F9)
// five times. Every key-down of the application counts here, whichever of its
// windows has the focus. Keys are virtual-key codes. Main thread only.

namespace DarIdadod::View {

class CDiagnosticKeyChord {
public:
    static constexpr int kHeldKey = 0x44;         // D
    static constexpr int kCountedLetter = 0x53;   // S
    static constexpr int kCountedFunction = 0x78; // F9
    static constexpr int kPresses = 5;

    // True when this key-down completes the chord (the count then starts again).
    bool KeyDown(int virtualKey);
    void KeyUp(int virtualKey);

    int Count() const { return count_; }

private:
    bool held_ = false;
    int count_ = 0;
};

}  // namespace DarIdadod::View
