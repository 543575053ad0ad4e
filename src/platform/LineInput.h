#pragma once

// Text lines from standard input (or any readable handle), taken without
// ever blocking the caller, so that one thread can watch typed lines and a
// session socket together.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace DarIdadod::Platform {

class LineInput {
public:
    explicit LineInput(int handle = 0) : handle_(handle) {}

    int Handle() const { return handle_; }

    // True when a person types the lines (the handle is a terminal).
    bool IsTerminal() const;

    // Reads what is there now; call it when the handle is readable, since a
    // handle that is not would block. False once the input has ended.
    bool Fill();

    // The next complete line without its line end ("\n" or "\r\n"); after the
    // end of the input also a last line that had no line end.
    std::optional<std::string> NextLine();

    bool Ended() const { return ended_; }

private:
    int handle_;
    std::string buffer_;
    bool ended_ = false;
};

// Waits until at least one handle is readable, has reached its end or
// failed, for at most limitMs (negative: no limit). On return `ready` holds
// one flag per handle; a negative handle is never ready. False when the time
// ran out or the wait itself failed.
bool WaitReadableAny(std::span<const int> handles, int limitMs, std::vector<bool>& ready);

}  // namespace DarIdadod::Platform
