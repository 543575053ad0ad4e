#pragma once

// The buttons that lead to the phone app's store pages, the usage guide or
// the home page open an address taken from the language pack, with the
// desktop's preferred application. A pack that leaves the address empty
// (an app not listed yet) makes the button do nothing.

#include "language/UiText.h"
#include "views/framework/SkinButton.h"
#include "views/framework/SkinImageIds.h"

#include <memory>

class QWidget;

namespace DarIdadod::View {

// True when an opener was started for the address of text `id`; false when
// the text is empty or nothing could be started.
bool OpenAddressOf(Language::UiText id);

// A shown button of `parent`, drawn from three skin pictures (normal,
// pressed, hover), that opens the address of text `address` when clicked.
// The picture carries the button's meaning (a store's sign): its window
// name is its accessible name too.
std::unique_ptr<CxSkinButton> MakeAddressButton(QWidget& parent, const char* windowName, SkinImageId normal,
                                                SkinImageId pressed, SkinImageId hover, Language::UiText address);

}  // namespace DarIdadod::View
