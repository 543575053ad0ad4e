/*
 * Builds the player's XML replies and reads the companion's action documents. A reply wraps one
 * result element in the kind's root element, which carries the action's id. It is printed as UTF-8
 * and sent as zero-terminated UTF-16LE. An action arrives as UTF-16 or 8-bit text and is parsed
 * into an ActionRequest that yields its command and id.
 */
#include "PlayerReplyWriter.h"

#include "platform/Text.h"

namespace DarIdadod::StandIn {

TiXmlElement ResultElement(std::string_view command, std::string_view text)
{
    TiXmlElement result("result");
    result.SetAttribute("command", std::string(command));
    // An empty text adds no text node, so the result element stays empty.
    if (!text.empty())
        result.InsertEndChild(TiXmlText(std::string(text)));
    return result;
}

void AddChild(TiXmlElement& parent, std::string_view name, std::string_view text)
{
    TiXmlElement child{std::string(name)};
    child.InsertEndChild(TiXmlText(std::string(text)));
    parent.InsertEndChild(child);
}

std::string ReplyDocument(std::string_view root, std::string_view id, const TiXmlElement& result)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UNICODE", ""));
    TiXmlElement rootElement{std::string(root)};
    rootElement.SetAttribute("id", std::string(id));
    rootElement.InsertEndChild(result);
    document.InsertEndChild(rootElement);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

std::string ReplyBytes(std::string_view root, std::string_view id, const TiXmlElement& result)
{
    std::u16string document = Platform::Utf8ToUtf16(ReplyDocument(root, id, result));
    // The zero travels with the bytes, so the receiver can find the end of the text.
    document += u'\0';
    return Platform::Utf16LeBytes(document);
}

std::string ActionText(const Platform::WindowMessage& message)
{
    // Only the top four bits of dwData choose UTF-16. Otherwise the data is read as 8-bit text up
    // to its first zero byte.
    if ((message.dwData >> 28 & 0xF) == 5) {
        const std::u16string text = Platform::FromUtf16LeBytes(message.data);
        return Platform::Utf16ToUtf8(std::u16string_view(text).substr(0, text.find(u'\0')));
    }
    return message.data.substr(0, message.data.find('\0'));
}

std::string DocumentRoot(bool video)
{
    return video ? "kivplayer" : "kivaudio";
}

bool ReadAction(const std::string& text, bool video, ActionRequest& request)
{
    request.document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    // A parse error, or a root of the other kind, counts as no action. request.action points into
    // request.document.
    const TiXmlElement* root =
        request.document.Error() ? nullptr : request.document.FirstChildElement(DocumentRoot(video));
    request.action = root ? root->FirstChildElement("action") : nullptr;
    const char* command = request.action ? request.action->Attribute("command") : nullptr;
    if (!command)
        return false;
    request.command = command;
    const char* id = root->Attribute("id");
    request.id = id ? id : "";
    return true;
}

}  // namespace DarIdadod::StandIn
