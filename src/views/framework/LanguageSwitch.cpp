#include "views/framework/LanguageSwitch.h"

#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"

namespace DarIdadod::View {

void ApplyLanguageSwitch(const std::function<void()>& reloadViewTexts)
{
    // Before the reload: views measure their new texts with the new face.
    CSkinImages::Shared().ForgetPackPictures();
    ClearUiFonts();
    if (reloadViewTexts)
        reloadViewTexts();
}

}  // namespace DarIdadod::View
