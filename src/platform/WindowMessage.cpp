/*
 * Converts WindowMessage to and from the channel's wire record: a 32-bit little-endian body size,
 * then the fields in a fixed order. Each of the two strings in the body carries its own 32-bit
 * length. Encoding appends the fields to a body and then prepends the body's size. Decoding takes
 * the body without its size and reads it through FieldReader, which fails on any shortfall. It
 * then rejects trailing bytes, unknown modes and sender handles that are not plain file names.
 */
#include "platform/WindowMessage.h"

#include <type_traits>

namespace DarIdadod::Platform {

namespace {

template <typename Integer>
void AppendLittleEndian(std::string& out, Integer value)
{
    // Shifting the unsigned form writes the two's-complement bytes of a negative value, so int64
    // -1 becomes eight 0xFF bytes.
    auto bits = static_cast<std::make_unsigned_t<Integer>>(value);
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        bits = static_cast<decltype(bits)>(bits >> 8);
    }
}

void AppendBytes(std::string& out, std::string_view bytes)
{
    // A 3-byte string becomes 03 00 00 00 followed by its three bytes.
    AppendLittleEndian(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

// Reads the fields of a record front to back; any shortfall poisons it.
class FieldReader {
public:
    explicit FieldReader(std::string_view body) : rest_(body) {}

    template <typename Integer>
    Integer Number()
    {
        if (rest_.size() < sizeof(Integer)) {
            failed_ = true;
            // rest_ is left as it is, but failed_ stays set, so CompletedExactly reports the
            // record bad even if later, smaller reads succeed.
            return 0;
        }
        std::make_unsigned_t<Integer> bits = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i)
            bits |= static_cast<decltype(bits)>(static_cast<unsigned char>(rest_[i])) << (8 * i);
        rest_.remove_prefix(sizeof(Integer));
        return static_cast<Integer>(bits);
    }

    std::string Bytes()
    {
        const auto length = Number<std::uint32_t>();
        // Checking failed_ first keeps the 0 returned by a failed length read from passing as an
        // empty string.
        if (failed_ || rest_.size() < length) {
            failed_ = true;
            return {};
        }
        std::string bytes(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return bytes;
    }

    bool CompletedExactly() const { return !failed_ && rest_.empty(); }

private:
    std::string_view rest_;
    bool failed_ = false;
};

}  // namespace

std::string EncodeWindowMessage(const WindowMessage& message)
{
    std::string body;
    AppendLittleEndian(body, message.message);
    // sent goes out as a 32-bit mode of 1 or 0; the decoder refuses any other value.
    AppendLittleEndian(body, static_cast<std::uint32_t>(message.sent ? 1 : 0));
    AppendLittleEndian(body, message.wParam);
    AppendLittleEndian(body, message.lParam);
    AppendBytes(body, message.from);
    AppendLittleEndian(body, message.dwData);
    AppendBytes(body, message.data);
    std::string record;
    record.reserve(4 + body.size());
    AppendLittleEndian(record, static_cast<std::uint32_t>(body.size()));
    record += body;
    return record;
}

std::optional<WindowMessage> DecodeWindowMessage(std::string_view body)
{
    FieldReader reader(body);
    WindowMessage message;
    message.message = reader.Number<std::uint32_t>();
    const auto mode = reader.Number<std::uint32_t>();
    message.wParam = reader.Number<std::int64_t>();
    message.lParam = reader.Number<std::int64_t>();
    message.from = reader.Bytes();
    message.dwData = reader.Number<std::uint64_t>();
    message.data = reader.Bytes();
    // Trailing bytes fail the record, just as missing ones do.
    if (!reader.CompletedExactly() || mode > 1)
        return std::nullopt;
    // An empty sender is allowed; a non-empty one must be usable as a file name in the windows
    // folder.
    if (!message.from.empty() && !IsPlainWindowHandle(message.from))
        return std::nullopt;
    message.sent = mode == 1;
    return message;
}

bool IsPlainWindowHandle(std::string_view handle)
{
    return !handle.empty() && handle.size() <= 200 && handle != "." && handle != ".."
        && handle.find('/') == std::string_view::npos && handle.find('\0') == std::string_view::npos;
}

}  // namespace DarIdadod::Platform
