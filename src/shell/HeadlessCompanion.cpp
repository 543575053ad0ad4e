/*
 * Runs the companion without a display. The owner window of class "DarIdadod2" lets a second start
 * find it: a show request is only reported on the console, and a close request quits. The prompts
 * become console presenters over the controller's authorisation and power models.
 */
#include "shell/HeadlessCompanion.h"

#include "shell/ConsoleAuthCodePresenter.h"
#include "shell/ConsolePowerPresenter.h"
#include "shell/ConsoleOutput.h"
#include "shell/SingleInstance.h"
#include "platform/MessageWindow.h"
#include "platform/WindowMessage.h"

namespace DarIdadod::Shell {

CHeadlessCompanion::CHeadlessCompanion()
{
    ownerWindow_ = std::make_unique<Platform::MessageWindow>(
        kOwnerWindowClass, [this](const Platform::WindowMessage& message) -> std::int64_t {
            // Every message, known or not, is answered with 0.
            if (message.message == kShowMainWindowMessage)
                OnShowRequest();
            else if (message.message == Platform::WM_CLOSE)
                Quit();
            return 0;
        });
}

CHeadlessCompanion::~CHeadlessCompanion()
{
    // Destroyed before anything else, because its handler calls into this object.
    ownerWindow_.reset();
}

void CHeadlessCompanion::OnShowRequest()
{
    PrintConsoleLine("Another start asked for the main window: this companion runs without a display");
}

void CHeadlessCompanion::ShowPrompts()
{
    authCodePresenter_ = std::make_unique<CConsoleAuthCodePresenter>(Controller().AuthCodeWindow());
    powerPresenter_ = std::make_unique<CConsolePowerPresenter>(Controller().PowerWindow());
}

}  // namespace DarIdadod::Shell
