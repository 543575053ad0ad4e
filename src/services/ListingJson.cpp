#include "services/ListingJson.h"

#include <map>

namespace DarIdadod::Controller {

namespace {

bool NeedsEscape(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

// The escapes of the JSON writer the rest of the companion uses. Runs of
// plain bytes (nearly all of them) are copied in one go.
void AppendQuoted(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!NeedsEscape(c))
            continue;
        out.append(text.substr(plain, at - plain));
        plain = at + 1;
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
            out += "\\u00";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

std::string Quoted(std::string_view text)
{
    std::string out;
    AppendQuoted(out, text);
    return out;
}

void AppendMember(std::string& out, std::string_view name, std::string_view value, bool first = false)
{
    if (!first)
        out += ',';
    AppendQuoted(out, name);
    out += ':';
    AppendQuoted(out, value);
}

// Members in ascending key order, as the message writer sorts them.
void AppendEntries(std::string& out, const FileEntryList& entries)
{
    out += '[';
    bool first = true;
    for (const _FileEntry& entry : entries) {
        if (!first)
            out += ',';
        first = false;
        out += '{';
        AppendMember(out, "filename", entry.filename, true);
        AppendMember(out, "filesize", entry.filesize);
        AppendMember(out, "filetype", entry.filetype);
        if (!entry.ppath.empty())
            AppendMember(out, "ppath", entry.ppath);
        AppendMember(out, "root", entry.root);
        AppendMember(out, "rpath", entry.rpath);
        out += '}';
    }
    out += ']';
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
    if (message.entries && !message.entries->empty()) {
        std::string list;
        list.reserve(message.entries->size() * 200);
        AppendEntries(list, *message.entries);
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
