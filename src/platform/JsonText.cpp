#include "platform/JsonText.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace DarIdadod::Platform {

namespace {

const Json::StreamWriterBuilder& CompactUtf8Writer()
{
    static const Json::StreamWriterBuilder writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;  // phones expect names as UTF-8 bytes, not \u escapes
        return builder;
    }();
    return writer;
}

Json::CharReaderBuilder ReaderBuilder(JsonTrailing trailing)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxJsonNesting;
    builder["failIfExtra"] = trailing == JsonTrailing::Refused;
    return builder;
}

}  // namespace

std::string CompactJsonLine(const Json::Value& value)
{
    return Json::writeString(CompactUtf8Writer(), value) + "\n";
}

bool ParseJson(std::string_view text, Json::Value& root, JsonTrailing trailing)
{
    static const Json::CharReaderBuilder lenient = ReaderBuilder(JsonTrailing::Ignored);
    static const Json::CharReaderBuilder strict = ReaderBuilder(JsonTrailing::Refused);
    const auto& builder = trailing == JsonTrailing::Refused ? strict : lenient;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // The reader throws when the nesting limit is passed; text from a peer
    // must end in a refused message, never in an exception.
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        root = Json::Value();
        return false;
    }
}

}  // namespace DarIdadod::Platform
