// The controller's side of the views: its popups and the main window's
// content views, shown, hidden, switched and told of a language switch.

#include "controller/DarIdadodController.h"
#include "views/framework/KivRemoeCtrlerEvent.h"

namespace DarIdadod::Controller {

// The constructor also creates the popups when it is given a factory.
void CDarIdadodController::CreatePopups(View::IPopupFactory& factory)
{
    popups_.Create(factory);
}

// Close, accept and decline all just hide the message popup; none of them passes a result on.
void CDarIdadodController::OnMessageClose(View::CMessageWnd*)
{
    popups_.HideIfVisible(View::PopupKind::Message);
}

void CDarIdadodController::OnMessageAccept(View::CMessageWnd*)
{
    popups_.HideIfVisible(View::PopupKind::Message);
}

void CDarIdadodController::OnMessageDecline(View::CMessageWnd*)
{
    popups_.HideIfVisible(View::PopupKind::Message);
}

// Closing and finishing both hide the tutorial but tell the main window different things,
// OnTutorialClosed versus OnTutorialDone. Without a main window, only the hide happens.
void CDarIdadodController::OnTutorialClose(View::CTutorialWnd*)
{
    popups_.HideIfVisible(View::PopupKind::Tutorial);
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnTutorialClosed();
}

void CDarIdadodController::OnTutorialFinish(View::CTutorialWnd*)
{
    popups_.HideIfVisible(View::PopupKind::Tutorial);
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnTutorialDone();
}

void CDarIdadodController::OnPromotionClose(View::CMobilePromotionWnd*)
{
    popups_.HideIfVisible(View::PopupKind::MobilePromotion);
    if (auto* mainWindow = mainWindow_.load())
        mainWindow->OnPromotionClosed();
}

// Every show goes through ShowIfHidden and every hide through HideIfVisible, whatever the popup
// kind.
void CDarIdadodController::ShowTutorial()
{
    popups_.ShowIfHidden(View::PopupKind::Tutorial);
}

void CDarIdadodController::ShowMobilePromotion()
{
    popups_.ShowIfHidden(View::PopupKind::MobilePromotion);
}

void CDarIdadodController::ShowDiagnostic()
{
    popups_.ShowIfHidden(View::PopupKind::Diagnostic);
}

void CDarIdadodController::HidePopup(View::PopupKind kind)
{
    popups_.HideIfVisible(kind);
}

void CDarIdadodController::CreateContentViews(View::IContentViewFactory& factory)
{
    contentViews_.Create(factory);
}

void CDarIdadodController::DestroyContentViews()
{
    contentViews_.DestroyAll();
}

// Passes back what the content view set reports for the switch.
bool CDarIdadodController::SwitchContentView(View::ContentViewKind kind)
{
    return contentViews_.Switch(kind);
}

// After a language switch, the popups reload their texts first, then the content views.
void CDarIdadodController::ReloadViewTexts()
{
    popups_.ReloadTexts();
    contentViews_.ReloadTexts();
}

}  // namespace DarIdadod::Controller
