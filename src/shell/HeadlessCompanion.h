#pragma once

// The companion without a display: the same controller and network
// behaviour, with the prompt windows replaced by lines on standard output.

#include "shell/Companion.h"

#include <memory>

namespace DarIdadod::Platform {
class MessageWindow;
}

namespace DarIdadod::Shell {

class CConsoleAuthCodePresenter;
class CConsolePowerPresenter;

class CHeadlessCompanion final : public CCompanion {
public:
    CHeadlessCompanion();
    ~CHeadlessCompanion() override;

private:
    void ShowPrompts() override;
    // Says that it was asked: there is no main window to show.
    void OnShowRequest() override;

    std::unique_ptr<CConsoleAuthCodePresenter> authCodePresenter_;
    std::unique_ptr<CConsolePowerPresenter> powerPresenter_;
    // The window of class "DarIdadod2" by which a second start finds this
    // companion: it says that it was asked to show itself; a close request
    // ends it in order.
    std::unique_ptr<Platform::MessageWindow> ownerWindow_;
};

}  // namespace DarIdadod::Shell
