#include "services/ListingJson.h"

#include <map>

namespace DarIdadod::Controller {

namespace {

// The escapes of the JSON writer the rest of the companion uses.
void AppendQuoted(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string Quoted(std::string_view text)
{
    std::string out;
    AppendQuoted(out, text);
    return out;
}

void AppendRecords(std::string& out, const RecordList& records)
{
    out += '[';
    bool firstRecord = true;
    for (const TextMap& record : records) {
        if (record.empty())
            continue;
        if (!firstRecord)
            out += ',';
        firstRecord = false;
        out += '{';
        bool firstMember = true;
        for (const auto& [name, value] : record) {
            if (!firstMember)
                out += ',';
            firstMember = false;
            AppendQuoted(out, name);
            out += ':';
            AppendQuoted(out, value);
        }
        out += '}';
    }
    out += ']';
}

bool HasRecords(const RecordList* records)
{
    if (!records)
        return false;
    for (const TextMap& record : *records) {
        if (!record.empty())
            return true;
    }
    return false;
}

// An object from members whose values are already JSON text, in key order.
void AppendObject(std::string& out, const std::map<std::string_view, std::string>& members)
{
    out += '{';
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first)
            out += ',';
        first = false;
        AppendQuoted(out, name);
        out += ':';
        out += value;
    }
    out += '}';
}

}  // namespace

std::string SerializeListing(const _ListingMessage& message)
{
    if (message.command.empty())
        return {};
    std::map<std::string_view, std::string> params;
    for (const auto& [name, value] : message.params)
        params[name] = Quoted(value);
    if (HasRecords(message.records)) {
        std::string list;
        AppendRecords(list, *message.records);
        params[message.listName] = std::move(list);
    }

    std::map<std::string_view, std::string> root;
    for (const auto& [name, value] : message.fields)
        root[name] = Quoted(value);
    if (!params.empty()) {
        std::string param;
        AppendObject(param, params);
        root["param"] = std::move(param);
    }
    root["cmd"] = Quoted(message.command);

    std::string out;
    AppendObject(out, root);
    out += '\n';
    return out;
}

}  // namespace DarIdadod::Controller
