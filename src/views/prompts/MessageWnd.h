#pragma once

// The message panel: a grey title band with a close button, the message
// word-wrapped and centred below it, and one or two buttons (OK; OK and
// Cancel; Yes and No). The panel is as large as its message needs: the
// message is measured in a 1000-pixel-wide box, its width kept within 200 to
// 800 pixels and its height within one line and 500 pixels (a longer message
// is cut off, never scrolled); the panel is that plus 60 by 114 pixels. The
// message box fills itself with one; the controller keeps a hidden one of
// its own.

#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"

#include <QFont>
#include <QString>

#include <memory>

namespace DarIdadod::View {

class IMessageWndHandler;

class CMessageWnd final : public IDarIdadodWnd {
public:
    enum Mode { kOkOnly = 1, kOkCancel = 2, kYesNo = 3 };

    static constexpr const char* kWindowName = "DarIdadod Message Wnd";
    static constexpr int kCloseId = 1047;
    static constexpr int kFirstId = 1048;
    static constexpr int kSecondId = 1049;
    static constexpr int kTitleBandHeight = 30;
    static constexpr int kTitleLeft = 10;
    static constexpr int kMessageLeft = 30;
    // Between the title band and the message, and the message and the buttons.
    static constexpr int kMessageTopGap = 20;
    static constexpr int kButtonTopGap = 14;
    static constexpr QSize kButtonSize{90, 30};
    // The two buttons' left edges are this far apart.
    static constexpr int kButtonPitch = 100;
    static constexpr int kMeasureWidth = 1000;
    static constexpr int kMinMessageWidth = 200;
    static constexpr int kMaxMessageWidth = 800;
    static constexpr int kMaxMessageHeight = 500;
    // What the panel adds around the message.
    static constexpr QSize kMargins{60, 114};

    // Not owned; null reports nothing.
    explicit CMessageWnd(IMessageWndHandler* handler);
    ~CMessageWnd() override;

    // Takes the message, its title and the button mode (any other mode is
    // one button), rebuilds the buttons whose text changed and resizes the
    // panel to fit.
    void SetMessage(const QString& text, const QString& title, int mode);
    const QString& MessageText() const { return text_; }
    const QString& Title() const { return title_; }
    int Mode() const { return mode_; }

    // The message's measured size, clamped (see above).
    static QSize MeasureMessage(const QString& text);
    QSize PanelSize() const;
    QRect MessageRect() const;
    QRect TitleRect() const;

    // Null before CreateContent.
    CxSkinButton* CloseButton() const { return close_.get(); }
    CxSkinButton* FirstButton() const { return first_.get(); }
    CxSkinButton* SecondButton() const { return second_.get(); }

    static QFont TextFont();

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

private:
    void UpdateButtons();
    void LayOut();

    IMessageWndHandler* handler_;
    QString text_ = QStringLiteral("DarIdadod2 \nMessage");
    QString title_ = QStringLiteral("DarIdadod2");
    int mode_ = kOkOnly;
    QSize messageSize_;
    // The texts the buttons' pictures were made with: a picture is rebuilt
    // only when its text changes.
    QString firstText_;
    QString secondText_;
    std::unique_ptr<CxSkinButton> close_;
    std::unique_ptr<CxSkinButton> first_;
    std::unique_ptr<CxSkinButton> second_;
};

}  // namespace DarIdadod::View
