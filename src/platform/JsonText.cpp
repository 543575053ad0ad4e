#include "platform/JsonText.h"

#include <json/json.h>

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

}  // namespace

std::string CompactJsonLine(const Json::Value& value)
{
    return Json::writeString(CompactUtf8Writer(), value) + "\n";
}

bool ParseJson(std::string_view text, Json::Value& root)
{
    static const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

}  // namespace DarIdadod::Platform
