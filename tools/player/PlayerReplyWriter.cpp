#include "PlayerReplyWriter.h"

namespace DarIdadod::StandIn {

TiXmlElement ResultElement(std::string_view command, std::string_view text)
{
    TiXmlElement result("result");
    result.SetAttribute("command", std::string(command));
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

}  // namespace DarIdadod::StandIn
