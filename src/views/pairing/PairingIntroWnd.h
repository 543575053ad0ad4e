#pragma once

// The pairing page when the companion is ready: the mobile promotion bar,
// the PC name, the waiting illustration, text 134 and the button that asks
// the relay for a pairing key.

#include "language/UiText.h"
#include "views/blocks/MobilePromotionBarWnd.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"

#include <functional>
#include <memory>

namespace DarIdadod::View {

class CPairingIntroWnd final : public IDarIdadodWnd {
public:
    static constexpr int kRequestId = 1025;
    static constexpr const char* kRequestName = "Request Pairing Key";
    static constexpr Language::UiText kText = Language::UiText::PairingIntro;
    static constexpr Language::UiText kRequestText = Language::UiText::RequestPairingKey;
    static constexpr QSize kRequestSize{160, 40};

    explicit CPairingIntroWnd(std::function<void()> onRequest);
    ~CPairingIntroWnd() override;

    void SetPcName(const QString& name);
    CxSkinButton* RequestButton() const { return request_.get(); }
    CMobilePromotionBarWnd* PromotionBar() const { return bar_.get(); }
    QRect TextRect() const { return text_; }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    std::function<void()> onRequest_;
    QString pcName_;
    QRect text_;
    ViewPtr<CMobilePromotionBarWnd> bar_;
    std::unique_ptr<CxSkinButton> request_;
};

}  // namespace DarIdadod::View
