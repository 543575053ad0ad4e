#pragma once

// Everything the simulator tells its user, one line per event, flushed at
// once because the output is often a pipe to a test or a script:
//   sent <json>        a message the phone wrote
//   recv <json>        a message the PC sent
//   <other lines>      discovery answers, datagrams, "closed"
// and on the error stream "error <text>" lines and the code prompt.

#include <ostream>
#include <string_view>

namespace DarIdadod::Phone {

class CPhoneOutput {
public:
    CPhoneOutput(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void Sent(std::string_view messageText);
    void Received(std::string_view messageText);
    void Line(std::string_view text);
    void Error(std::string_view text);

    // A question to the person at the terminal, on the error stream so that
    // the output stays machine-readable.
    void Prompt(std::string_view text);

private:
    void Tagged(std::string_view tag, std::string_view messageText);

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace DarIdadod::Phone
