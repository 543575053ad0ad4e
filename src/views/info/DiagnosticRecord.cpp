/*
 * Turns a DiagnosticRecord into the diagnostic window's text lines. Every text field passes
 * through Shown, which cuts it to length and replaces control characters.
 */
#include "views/info/DiagnosticRecord.h"

namespace DarIdadod::View {

namespace {

std::string Shown(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes (10xxxxxx) are never cut. With 63 ASCII bytes followed by a
        // 3-byte character, all 66 bytes are kept, and "..." replaces whatever comes after.
        const bool continuation = (byte & 0xC0) == 0x80;
        if (i >= kDiagnosticFieldBytes && !continuation)
            return shown + "...";
        // Only bytes below 0x20 and 0x7F become '?'. Bytes 0x80 and above pass unchanged, so UTF-8
        // text survives.
        shown += byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
    }
    return shown;
}

}  // namespace

std::vector<std::string> DiagnosticLines(const DiagnosticRecord& record)
{
    // The protocol version and the address are shown only once a relay address is known.
    const bool relayKnown = !record.relayAddress.empty();
    std::vector<std::string> lines;
    lines.push_back(Shown(record.pcUdid));
    lines.push_back("My PV : " + (relayKnown ? Shown(record.protocolVersion) : std::string("???????")));
    lines.push_back(relayKnown ? Shown(record.relayAddress) + ":" + std::to_string(record.relayPort)
                               : std::string("0.0.0.0:0"));
    if (record.hasSession) {
        lines.push_back("Connected Mobile PV : " + Shown(record.phoneProtocolVersion));
        lines.push_back("Connected Mobile Platform : " + Shown(record.phonePlatform));
    } else {
        lines.push_back("Not Connected!");
    }
    lines.push_back("Network Delay ; " + std::to_string(record.roundTripTime));
    return lines;
}

}  // namespace DarIdadod::View
