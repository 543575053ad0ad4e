#pragma once

// A drop-down list drawn from up to three pictures (normal, hover, pressed).
// Closed, it shows the picture for its state and the selected item's text
// in RGB(51,51,51), 10 pixels from the left and ending 32 pixels before the
// right edge (the arrow). Listed items are as high as the control: the
// highlighted one on RGB(238,238,238), the others on white; the selected
// item's text in RGB(52,115,172), the others grey. An owner may draw items
// itself.

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;

namespace DarIdadod::View {

class IImageComboBox {
public:
    virtual ~IImageComboBox() = default;
    // For each listed item; true when the owner drew it (background
    // included), false to have the control draw it.
    virtual bool DrawComboItem(QPainter& painter, const QRect& item, const QString& text, const QVariant& data) = 0;
};

class CImageComboBox : public QComboBox {
public:
    static constexpr QRgb kClosedText = 0xff333333;         // RGB(51,51,51)
    static constexpr QRgb kHighlight = 0xffeeeeee;          // RGB(238,238,238)
    static constexpr QRgb kSelectedText = 0xff3473ac;       // RGB(52,115,172)
    static constexpr QRgb kOtherText = 0xff6d6d6d;          // the desktop's grey text
    static constexpr int kTextInset = 10;
    static constexpr int kArrowWidth = 32;

    explicit CImageComboBox(QWidget* parent = nullptr);
    ~CImageComboBox() override;

    // Not owned; null draws every item itself.
    void SetOwner(IImageComboBox* owner) { owner_ = owner; }
    IImageComboBox* Owner() const { return owner_; }

    // Resizes the control to the normal picture; items get its height.
    void SetImages(const QImage& normal, const QImage& hover, const QImage& pressed);

    bool IsHovered() const { return hovered_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class ItemDelegate;

    const QImage& PictureForState() const;

    IImageComboBox* owner_ = nullptr;
    QImage normal_;
    QImage hover_;
    QImage pressed_;
    bool hovered_ = false;
    bool mouseDown_ = false;
    bool popupShown_ = false;
    std::unique_ptr<ItemDelegate> delegate_;
};

}  // namespace DarIdadod::View
