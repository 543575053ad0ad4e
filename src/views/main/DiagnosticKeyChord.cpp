#include "views/main/DiagnosticKeyChord.h"

namespace DarIdadod::View {

bool CDiagnosticKeyChord::KeyDown(int virtualKey)
{
    if (virtualKey == kHeldKey) {
        // Holding the key repeats its key-down: that must not undo the count.
        held_ = true;
        return false;
    }
    if (virtualKey == kCountedLetter || virtualKey == kCountedFunction) {
        if (!held_)
            return false;
        if (++count_ < kPresses)
            return false;
        count_ = 0;
        return true;
    }
    count_ = 0;
    return false;
}

void CDiagnosticKeyChord::KeyUp(int virtualKey)
{
    if (virtualKey == kHeldKey)
        held_ = false;
}

}  // namespace DarIdadod::View
