/*
 * Builds the UTF-16 XML action documents sent to a player's window and turns the WM_COPYDATA
 * records it answers with back into UTF-8 text. An action goes from BuildActionDocument through
 * ActionDocumentBytes to SendPlayerAction, tagged kUtf16ActionTag. Replies come back through
 * CopyDataText. MakeXmlElement and MakePathElement build escaped elements for other documents.
 */
#include "bridges/PlayerChannel.h"

#include "platform/Text.h"
#include "platform/WindowChannel.h"
#include "platform/WireNames.h"

#include <tinyxml.h>

namespace DarIdadod::AppController {

std::u16string BuildActionDocument(std::u16string_view root, std::u16string_view id, std::u16string_view element)
{
    // Root and id are inserted verbatim, so callers pass values that need no escaping; the element
    // is expected to be XML text already.
    std::u16string document = u"<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n";
    document += u"<";
    document += root;
    document += u" id=\"";
    document += id;
    document += u"\">\n";
    document += element;
    document += u"\n</";
    document += root;
    document += u">\n";
    return document;
}

std::string ActionDocumentBytes(std::u16string_view document)
{
    // The appended u'\0' makes the bytes end in two zero bytes: a two-character document becomes 6
    // bytes.
    std::u16string terminated(document);
    terminated += u'\0';
    return Platform::Utf16LeBytes(terminated);
}

bool SendPlayerAction(const Platform::WindowHandle& player, const Platform::WindowHandle& replyTo,
                      std::u16string_view root, std::u16string_view element, std::u16string_view id)
{
    if (player.empty())
        return false;
    // The player's result says nothing we use; a player that never answers
    // is given up after the channel's limit.
    Platform::SendCopyData(player, replyTo, kUtf16ActionTag,
                           ActionDocumentBytes(BuildActionDocument(root, id, element)));
    // True once the record is sent, whatever SendCopyData reports.
    return true;
}

std::u16string SimpleActionElement(std::u16string_view command)
{
    return u"<action command=\"" + std::u16string(command) + u"\" />";
}

std::string MakeXmlElement(std::string_view name, std::string_view text)
{
    if (name.empty() || text.empty())
        return {};
    TiXmlElement element{std::string(name)};
    element.InsertEndChild(TiXmlText(std::string(text)));
    TiXmlDocument document;
    document.InsertEndChild(element);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

std::string MakePathElement(std::string_view name, std::string_view path)
{
    return MakeXmlElement(name, Platform::NameToWire(path));
}

std::string CopyDataText(std::uint64_t dwData, std::string_view bytes)
{
    // The shift happens before the mask: kUtf16ActionTag 0x50001F40 >> 28 gives 5, so such a
    // record is read as UTF-16. When find returns npos, substr keeps the whole text.
    if ((dwData >> 28 & 0xF) == 5) {
        const std::u16string text = Platform::FromUtf16LeBytes(bytes);
        return Platform::Utf16ToUtf8(std::u16string_view(text).substr(0, text.find(u'\0')));
    }
    return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace DarIdadod::AppController
