#pragma once

// A check box drawn from two pictures (checked, unchecked) with a label to
// their right. A click, or Space when focused, asks the handler
// (OnCheckChanging) and flips the box unless the handler says no.
//
// Size to content: the picture's width, plus the gap and the label's width
// when there is a label; the taller of picture and label.

#include "views/framework/CustomDrawWnd.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace DarIdadod::View {

class IImageCheckBoxEventHandler;

class CImageCheckBox : public ICustomDrawWnd {
public:
    explicit CImageCheckBox(QWidget* parent = nullptr);

    // Not owned; null raises nothing and lets every click through.
    void SetHandler(IImageCheckBoxEventHandler* handler) { handler_ = handler; }

    // Both are needed: without them the box draws nothing.
    void SetImages(const QImage& checked, const QImage& unchecked);
    // The label is also the box's accessible name.
    void SetLabel(const QString& label);
    QString Label() const { return label_; }
    void SetLabelFont(const QFont& font);
    void SetColours(const QColor& background, const QColor& text);
    void SetGap(int gap);

    // Without asking the handler.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }

    QSize ContentSize() const;
    void SizeToContent();

    // A click as the user makes it: asks the handler, then flips the box.
    void Click();

protected:
    bool DrawControl(QPainter& painter, const QRect& client) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetCheckedAndTell(bool checked);
    QSize LabelSize() const;
    QSize ImageSize() const;

    IImageCheckBoxEventHandler* handler_ = nullptr;
    QImage checkedImage_;
    QImage uncheckedImage_;
    QString label_;
    QFont font_;
    QColor background_ = Qt::white;
    QColor textColour_ = Qt::black;
    int gap_ = 0;
    bool checked_ = false;
    bool pressed_ = false;
    bool spacePressed_ = false;
};

}  // namespace DarIdadod::View
