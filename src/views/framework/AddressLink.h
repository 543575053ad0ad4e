#pragma once

// The buttons that lead to the phone app's store pages, the usage guide or
// the home page open an address taken from the language pack, with the
// desktop's preferred application. A pack that leaves the address empty
// (an app not listed yet) makes the button do nothing.

#include "language/UiText.h"

namespace DarIdadod::View {

// True when an opener was started for the address of text `id`; false when
// the text is empty or nothing could be started.
bool OpenAddressOf(Language::UiText id);

}  // namespace DarIdadod::View
