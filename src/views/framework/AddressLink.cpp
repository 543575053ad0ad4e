/*
 * Opens addresses taken from the language pack with the shell, and makes picture buttons that open
 * one when clicked.
 */
#include "views/framework/AddressLink.h"

#include "platform/Process.h"
#include "views/framework/ViewLanguage.h"

#include <QWidget>

namespace DarIdadod::View {

bool OpenAddressOf(Language::UiText id)
{
    const QString address = CViewLanguage::Text(id).trimmed();
    if (address.isEmpty())
        return false;
    return Platform::Process::ShellOpen(address.toStdString());
}

std::unique_ptr<CxSkinButton> MakeAddressButton(QWidget& parent, const char* windowName, SkinImageId normal,
                                                SkinImageId pressed, SkinImageId hover, Language::UiText address)
{
    auto button = MakePictureButton(&parent, windowName, windowName, normal, pressed, hover);
    // The lambda keeps the text id, not the address, so each click looks the address up in the
    // current language; the connection ends when the parent goes.
    QObject::connect(button.get(), &QPushButton::clicked, &parent, [address] { OpenAddressOf(address); });
    button->show();
    return button;
}

}  // namespace DarIdadod::View
