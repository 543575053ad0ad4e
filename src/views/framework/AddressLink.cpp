#include "views/framework/AddressLink.h"

#include "platform/Process.h"
#include "views/framework/ViewLanguage.h"

namespace DarIdadod::View {

bool OpenAddressOf(Language::UiText id)
{
    const QString address = CViewLanguage::Text(id).trimmed();
    if (address.isEmpty())
        return false;
    return Platform::Process::ShellOpen(address.toStdString());
}

}  // namespace DarIdadod::View
