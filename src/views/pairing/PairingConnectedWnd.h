#pragma once

// The pairing page while a phone session is established: the PC name, the
// connected illustration, the phone's name in orange, text 138 and the
// button that ends the session.

#include "language/UiText.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"

#include <functional>
#include <memory>

namespace DarIdadod::View {

class CPairingConnectedWnd final : public IDarIdadodWnd {
public:
    static constexpr int kDisconnectId = 39219;
    static constexpr const char* kDisconnectName = "Request Pairing Key";
    static constexpr Language::UiText kText = Language::UiText::PhoneConnected;
    static constexpr Language::UiText kDisconnectText = Language::UiText::Disconnect;
    static constexpr QSize kDisconnectSize{110, 40};
    static constexpr int kNameGap = 20;
    static constexpr int kDevicePoints = 20;

    explicit CPairingConnectedWnd(std::function<void()> onDisconnect);
    ~CPairingConnectedWnd() override;

    void SetPcName(const QString& name);
    // An empty name shows "[Unknown Device]".
    void SetDeviceName(const QString& name);
    const QString& DeviceName() const { return device_; }
    CxSkinButton* DisconnectButton() const { return disconnect_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();

    std::function<void()> onDisconnect_;
    QString pcName_;
    QString device_;
    QRect name_;
    QRect text_;
    std::unique_ptr<CxSkinButton> disconnect_;
};

}  // namespace DarIdadod::View
