#pragma once

// The pairing page with a key from the relay: the title, the key display,
// the countdown with its clock and hint, and the cancel button while the key
// is valid; the retry button and the expired hint after it expired. It draws
// the key state of CPairingWndModel.

#include "language/UiText.h"
#include "views/blocks/KeyWnd.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/pairing/PairingWndModel.h"

#include <QImage>

#include <functional>
#include <memory>

namespace DarIdadod::View {

class CPairingKeyWnd final : public IDarIdadodWnd {
public:
    static constexpr int kRetryId = 4101;
    static constexpr const char* kRetryName = "Pairing Retry";
    static constexpr int kCancelId = 4102;
    static constexpr const char* kCancelName = "Pairing Cancel";
    static constexpr Language::UiText kTitleText = Language::UiText::PairingKeyTitle;
    static constexpr Language::UiText kValidHintText = Language::UiText::PairingKeyValidHint;
    static constexpr Language::UiText kExpiredHintText = Language::UiText::PairingKeyExpiredHint;
    static constexpr Language::UiText kRetryText = Language::UiText::RetryPairingKey;
    static constexpr Language::UiText kCancelText = Language::UiText::ButtonCancel;
    static constexpr QSize kRetrySize{110, 40};
    static constexpr QSize kCancelSize{90, 30};
    static constexpr int kTitleTop = 35;
    static constexpr int kTitlePoints = 20;
    static constexpr int kCountdownPoints = 24;
    static constexpr int kHintPoints = 16;
    static constexpr int kCancelPoints = 13;
    static constexpr int kClockGap = 6;

    // Where things are drawn for the key's state now.
    struct Layout {
        QRect title;
        QRect key;
        QRect clock;      // empty when expired
        QRect countdown;  // empty when expired
        QRect hint;       // text 186 while valid, 188 when expired
        QRect button;     // cancel while valid, retry when expired
    };

    CPairingKeyWnd(const CPairingWndModel& model, std::function<void()> onRetry, std::function<void()> onCancel);
    ~CPairingKeyWnd() override;

    // The model's key changed, or one second passed.
    void Follow();

    CKeyWnd* KeyDisplay() const { return key_.get(); }
    CxSkinButton* RetryButton() const { return retry_.get(); }
    CxSkinButton* CancelButton() const { return cancel_.get(); }
    const Layout& CurrentLayout() const { return layout_; }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void MakeMarkups();
    void LayOut();
    QImage Markup(Language::UiText textId, int points) const;

    const CPairingWndModel& model_;
    std::function<void()> onRetry_;
    std::function<void()> onCancel_;
    Layout layout_;
    QImage title_;
    QImage validHint_;
    QImage expiredHint_;
    ViewPtr<CKeyWnd> key_;
    std::unique_ptr<CxSkinButton> retry_;
    std::unique_ptr<CxSkinButton> cancel_;
};

}  // namespace DarIdadod::View
