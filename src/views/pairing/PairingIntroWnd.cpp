/*
 * Shows the pairing start page. CreateContent makes the promotion bar across the top and the
 * request button, whose click calls the given callback. LayOut places the wrapped text and the
 * button below the waiting illustration. DrawView paints the background, the PC name, the
 * illustration and the text. resizeEvent and ReloadTexts keep the bar's width and the layout
 * current.
 */
#include "views/pairing/PairingIntroWnd.h"

#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/pairing/PairingPageDrawing.h"

#include <QPainter>

namespace DarIdadod::View {

using namespace PairingDrawing;

CPairingIntroWnd::CPairingIntroWnd(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {}

CPairingIntroWnd::~CPairingIntroWnd() = default;

void CPairingIntroWnd::SetPcName(const QString& name)
{
    pcName_ = name;
    update();
}

void CPairingIntroWnd::CreateContent()
{
    bar_ = MakeView<CMobilePromotionBarWnd>();
    bar_->CreateBlock(*this, QString::fromLatin1(CMobilePromotionBarWnd::kWindowName),
                      QRect(0, 0, width(), CMobilePromotionBarWnd::kHeight));
    request_ = std::make_unique<CxSkinButton>(this);
    request_->setObjectName(QString::fromLatin1(kRequestName));
    QObject::connect(request_.get(), &QPushButton::clicked, this, [this] {
        // The callback is checked first because calling an empty std::function throws.
        if (onRequest_)
            onRequest_();
    });
    request_->show();
    ReloadTexts();
}

void CPairingIntroWnd::DestroyContent()
{
    request_.reset();
    bar_.reset();
}

void CPairingIntroWnd::ReloadTexts()
{
    // The bar is given its own ReloadTexts before the button skin and layout are redone.
    if (bar_)
        bar_->ReloadTexts();
    if (request_)
        request_->SetTextSkin(OrangeButtonLook(UiFontPoints(kButtonPoints, true), kRequestSize, true),
                              CViewLanguage::Text(kRequestText));
    LayOut();
    update();
}

void CPairingIntroWnd::resizeEvent(QResizeEvent* event)
{
    IDarIdadodWnd::resizeEvent(event);
    // The bar keeps its fixed height and follows only the page's width.
    if (bar_)
        bar_->resize(width(), CMobilePromotionBarWnd::kHeight);
    LayOut();
}

void CPairingIntroWnd::LayOut()
{
    const QRect picture = IllustrationRect(width(), SkinImageId::PairingWaiting);
    const int textHeight = WrappedHeight(UiFontPoints(kTextPoints, false), CViewLanguage::Text(kText), picture.width());
    // Before CreateContent there is no button, so the layout uses kRequestSize (160 by 40).
    const QSize button = request_ ? request_->size() : kRequestSize;
    // Text and button are one block, centred in the height below the picture.
    const int block = textHeight + kTextGap + button.height();
    // The space below the picture starts one pixel past its bottom; with the picture ending at y
    // 299 in a 500-high page and a 120-pixel block, top = 300 + (200 - 120) / 2 = 340.
    const int top = picture.bottom() + 1 + (height() - picture.bottom() - 1 - block) / 2;
    text_ = QRect(picture.left(), top, picture.width(), textHeight);
    if (request_)
        request_->move((width() - button.width()) / 2, text_.bottom() + 1 + kTextGap);
}

bool CPairingIntroWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kWhite);
    DrawNameAndIllustration(painter, client.width(), pcName_, SkinImageId::PairingWaiting, devicePixelRatioF());
    painter.setFont(UiFontPoints(kTextPoints, false));
    painter.setPen(kDark);
    painter.drawText(text_, kWrapFlags, CViewLanguage::Text(kText));
    return true;
}

}  // namespace DarIdadod::View
