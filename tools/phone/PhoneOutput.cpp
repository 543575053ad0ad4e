/*
 * Writes the simulator's reports. Sent and received messages go to the output stream, one tagged
 * line each, through OneLine. Errors and prompts go to the error stream, and every write is
 * flushed.
 */
#include "phone/PhoneOutput.h"

#include "phone/PhoneMessages.h"

namespace DarIdadod::Phone {

void CPhoneOutput::Sent(std::string_view messageText)
{
    Tagged("sent ", messageText);
}

void CPhoneOutput::Received(std::string_view messageText)
{
    Tagged("recv ", messageText);
}

void CPhoneOutput::Line(std::string_view text)
{
    out_ << text << '\n' << std::flush;
}

void CPhoneOutput::Error(std::string_view text)
{
    err_ << "error " << text << '\n' << std::flush;
}

void CPhoneOutput::Prompt(std::string_view text)
{
    // No newline is written, so the typed answer follows the prompt on the same line.
    err_ << text << std::flush;
}

void CPhoneOutput::Tagged(std::string_view tag, std::string_view messageText)
{
    out_ << tag << OneLine(messageText) << '\n' << std::flush;
}

}  // namespace DarIdadod::Phone
