#pragma once

// The controller's callbacks into the shell's main window. Every operation
// has a default that does nothing, so a shell without a main window (the
// headless companion) implements only what it shows.

#include <string>

class QWidget;

namespace DarIdadod::View {

class IKivRemoeCtrlerEvent {
public:
    virtual ~IKivRemoeCtrlerEvent() = default;
    // The main window, once it exists: prompts appear centred over it.
    virtual QWidget* GetMainWnd() { return nullptr; }
    virtual void OnPromptShown() {}
    virtual void OnPromptHidden() {}
    virtual void SetTrayDetail(const std::string& /*pcName*/) {}
    virtual void OnTutorialDone() {}
    virtual void OnTutorialClosed() {}
    virtual void OnPromotionClosed() {}
    virtual void RunCommandByName(const std::string& /*languageCode*/) {}
    virtual void OnAppControllerNotice() {}
    virtual void OnDiscoveryPortChanged() {}
    // A warning for the user: language text `textId` with caption `captionId`.
    virtual void ShowWarning(int /*textId*/, int /*captionId*/) {}
};

}  // namespace DarIdadod::View
