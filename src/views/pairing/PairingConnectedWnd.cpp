/*
 * Shows the established phone session. The constructor and SetDeviceName keep a device name,
 * replacing an empty one with the model's no-device name. CreateContent makes the disconnect
 * button, which calls the given callback. LayOut stacks the name line, the wrapped text and the
 * button below the illustration, and DrawView paints them. ReloadTexts rebuilds the button's skin
 * and the layout after a language switch.
 */
#include "views/pairing/PairingConnectedWnd.h"

#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/pairing/PairingPageDrawing.h"
#include "views/pairing/PairingWndModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace DarIdadod::View {

using namespace PairingDrawing;

CPairingConnectedWnd::CPairingConnectedWnd(std::function<void()> onDisconnect)
    : onDisconnect_(std::move(onDisconnect)), device_(QString::fromUtf8(CPairingWndModel::kNoDeviceName))
{
}

CPairingConnectedWnd::~CPairingConnectedWnd() = default;

void CPairingConnectedWnd::SetPcName(const QString& name)
{
    pcName_ = name;
    update();
}

void CPairingConnectedWnd::SetDeviceName(const QString& name)
{
    // An empty name becomes the model's placeholder, so DrawView never draws an empty device line.
    device_ = name.isEmpty() ? QString::fromUtf8(CPairingWndModel::kNoDeviceName) : name;
    update();
}

void CPairingConnectedWnd::CreateContent()
{
    disconnect_ = std::make_unique<CxSkinButton>(this);
    disconnect_->setObjectName(QString::fromLatin1(kDisconnectName));
    QObject::connect(disconnect_.get(), &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, so the click does nothing when no callback
        // was given.
        if (onDisconnect_)
            onDisconnect_();
    });
    disconnect_->show();
    ReloadTexts();
}

void CPairingConnectedWnd::DestroyContent()
{
    // The button is the only owned content; once it is reset, ReloadTexts and LayOut skip it
    // through their null checks.
    disconnect_.reset();
}

void CPairingConnectedWnd::ReloadTexts()
{
    // The skin is rebuilt here because its label comes from the current language; LayOut follows
    // so the button moves to the text's new bottom.
    if (disconnect_)
        disconnect_->SetTextSkin(OrangeButtonLook(UiFontPoints(kButtonPoints, true), kDisconnectSize, true),
                                 CViewLanguage::Text(kDisconnectText));
    LayOut();
    update();
}

void CPairingConnectedWnd::resizeEvent(QResizeEvent* event)
{
    IDarIdadodWnd::resizeEvent(event);
    LayOut();
}

void CPairingConnectedWnd::LayOut()
{
    const QRect picture = IllustrationRect(width(), SkinImageId::PairingConnected);
    const int nameHeight = QFontMetrics(UiFontPoints(kDevicePoints, false)).height();
    // The name line starts kNameGap (20) pixels below the illustration and is one line of the
    // 20-point font tall; the text below it takes the illustration's width and as many lines as
    // its wrapping needs.
    name_ = QRect(0, picture.bottom() + 1 + kNameGap, width(), nameHeight);
    text_ = QRect(picture.left(), name_.bottom() + 1, picture.width(),
                  WrappedHeight(UiFontPoints(kTextPoints, false), CViewLanguage::Text(kText), picture.width()));
    if (disconnect_)
        disconnect_->move((width() - disconnect_->width()) / 2, text_.bottom() + 1 + kTextGap);
}

bool CPairingConnectedWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kWhite);
    DrawNameAndIllustration(painter, client.width(), pcName_, SkinImageId::PairingConnected, devicePixelRatioF());
    painter.setFont(UiFontPoints(kDevicePoints, false));
    painter.setPen(kOrange);
    painter.drawText(name_, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(device_, Qt::ElideRight, name_.width()));
    painter.setFont(UiFontPoints(kTextPoints, false));
    painter.setPen(kDark);
    painter.drawText(text_, kWrapFlags, CViewLanguage::Text(kText));
    return true;
}

}  // namespace DarIdadod::View
