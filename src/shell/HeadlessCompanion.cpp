#include "shell/HeadlessCompanion.h"

#include "shell/ConsoleAuthCodePresenter.h"
#include "shell/ConsolePowerPresenter.h"

namespace DarIdadod::Shell {

CHeadlessCompanion::CHeadlessCompanion() = default;

CHeadlessCompanion::~CHeadlessCompanion() = default;

void CHeadlessCompanion::ShowPrompts()
{
    authCodePresenter_ = std::make_unique<CConsoleAuthCodePresenter>(Controller().AuthCodeWindow());
    powerPresenter_ = std::make_unique<CConsolePowerPresenter>(Controller().PowerWindow());
}

}  // namespace DarIdadod::Shell
