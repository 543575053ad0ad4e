/*
 * Builds the texts the phone sends and reads the fields of the PC's replies, all through
 * RemoteMessage. The login, auth and recon messages share MessageWithFields. ParseLoginReply and
 * ParseBinChunk check the command and turn decimal text into numbers through DecimalNumber.
 * CompactJsonMessage, OutgoingMessage and OneLine handle the text a person types and the text the
 * simulator prints.
 */
#include "phone/PhoneMessages.h"

#include "platform/JsonText.h"
#include "session/Frame.h"

#include <json/json.h>

#include <charconv>
#include <memory>

namespace DarIdadod::Phone {

using Controller::RemoteMessage;

namespace {

std::string MessageWithFields(std::string_view command, std::initializer_list<std::pair<std::string_view, std::string_view>> fields)
{
    RemoteMessage message;
    message.SetCommand(command);
    for (const auto& [name, value] : fields)
        message.SetField(name, value);
    return message.Serialize();
}

// Accepts only a whole decimal string. "12" gives 12, while "12x", "" and "+1" give nothing,
// because from_chars must use up every character. A value out of range for Number also gives
// nothing, since from_chars reports it as an error, and so does "-1" for an unsigned type.
template <typename Number>
std::optional<Number> DecimalNumber(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    Number number{};
    const char* end = text->data() + text->size();
    const auto [stop, failure] = std::from_chars(text->data(), end, number);
    if (failure != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

}  // namespace

std::string MakeLoginMessage(const PhoneIdentity& identity)
{
    return MessageWithFields("login", {{"udid", identity.udid},
                                       {"name", identity.name},
                                       {"platform", identity.platform},
                                       {"protocolver", identity.protocolver}});
}

std::string MakeAuthMessage(std::string_view code)
{
    return MessageWithFields("auth", {{"authcode", code}});
}

std::string MakeReconMessage(std::string_view restoreCode, std::string_view udid)
{
    return MessageWithFields("recon", {{"restorecode", restoreCode}, {"udid", udid}});
}

std::string MakePongMessage(const RemoteMessage& ping)
{
    RemoteMessage pong;
    pong.SetCommand("pong");
    pong.SetParam("pingid", ping.GetParam("pingid").value_or(""));
    pong.SetField("targetapp", "daridadod");
    return pong.Serialize();
}

std::optional<LoginReply> ParseLoginReply(const RemoteMessage& message)
{
    const std::optional<int> code = DecimalNumber<int>(message.GetField("resultcode"));
    // Any command other than "login", or a resultcode that is missing or not decimal, yields
    // nothing.
    if (message.Command() != "login" || !code)
        return std::nullopt;
    LoginReply reply;
    reply.code = *code;
    reply.message = message.GetField("resultmsg").value_or("");
    reply.restoreCode = message.GetField("restorecode").value_or("");
    return reply;
}

std::optional<BinChunk> ParseBinChunk(const RemoteMessage& message)
{
    if (message.Command() != "bin")
        return std::nullopt;
    // The byte range comes from the params of the "bin" message, not from its fields.
    const auto start = DecimalNumber<std::uint64_t>(message.GetParam("startpos"));
    const auto end = DecimalNumber<std::uint64_t>(message.GetParam("endpos"));
    const auto total = DecimalNumber<std::uint64_t>(message.GetParam("totalsize"));
    // end is inclusive, so startpos 0, endpos 99, totalsize 100 is a whole 100-byte file. Keeping
    // end - start below kMaxFrameLength keeps Length(), which is end - start + 1, at most that
    // limit.
    if (!start || !end || !total || *end < *start || *end >= *total || *end - *start >= Controller::kMaxFrameLength)
        return std::nullopt;
    // A missing binid becomes empty, which SafeFileName later turns into "bin".
    return BinChunk{message.GetParam("binid").value_or(""), *start, *end, *total};
}

std::optional<std::string> CompactJsonMessage(std::string_view text)
{
    Json::Value root;
    // A typo after the closing brace must not pass unnoticed.
    if (!Platform::ParseJson(text, root, Platform::JsonTrailing::Refused))
        return std::nullopt;

    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    // The newline is part of each outgoing message text.
    return Json::writeString(writer, root) + "\n";
}

std::optional<std::string> OutgoingMessage(std::string_view text, bool raw)
{
    if (!raw)
        return CompactJsonMessage(text);
    std::string message(text);
    // A raw text is otherwise left as it stands, even when it is not JSON, and it gains a newline
    // only when it lacks one.
    if (!message.ends_with('\n'))
        message += '\n';
    return message;
}

std::string OneLine(std::string_view text)
{
    // Every trailing CR and LF is stripped first, so "{}\r\n" prints as "{}" rather than "{}  ".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

}  // namespace DarIdadod::Phone
