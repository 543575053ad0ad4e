#pragma once

// A group of image check boxes that acts as a set of radio buttons: a title
// in a column of its own (the title's width, at least a minimum), then the
// options in a row (or a column, when vertical), `offset` after the title
// column and `spacing` apart. Each option is a CImageCheckBox named
// "CImageRadioButton" sharing the group's pictures, font, colours and gap.
//
// Clicking the checked option does nothing; clicking another one checks it,
// unchecks the others and raises OnRadioChanged. An option never toggles
// itself.

#include "views/framework/ControlEvents.h"
#include "views/framework/CustomDrawWnd.h"
#include "views/framework/ImageCheckBox.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace DarIdadod::View {

class CImageRadioButton : public ICustomDrawWnd, public IImageCheckBoxEventHandler {
public:
    static constexpr const char* kOptionWindowName = "CImageRadioButton";
    // The title's default font: 12 points.
    static constexpr int kDefaultTitlePoints = 12;

    explicit CImageRadioButton(QWidget* parent = nullptr);
    ~CImageRadioButton() override;

    // Not owned.
    void SetHandler(IImageRadioButtonEventHandler* handler) { handler_ = handler; }

    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    void SetTitleFont(const QFont& font);
    void SetTitleMinWidth(int width);
    // Font of the options' labels.
    void SetOptionFont(const QFont& font);
    void SetImages(const QImage& checked, const QImage& unchecked);
    void SetColours(const QColor& background, const QColor& text);
    // Between an option's picture and its label.
    void SetGap(int gap);
    // From the title column to the first option.
    void SetOffset(int offset);
    // Between two options.
    void SetSpacing(int spacing);
    void SetVertical(bool vertical);

    // Replaces the options; none is checked afterwards.
    void SetOptions(const QStringList& labels);
    int OptionCount() const { return static_cast<int>(options_.size()); }
    CImageCheckBox* Option(int index) const;

    // The checked option, -1 when none.
    int Selected() const;
    // Checks option `index` (-1: none) without raising OnRadioChanged.
    void SetSelected(int index);

    QSize ContentSize() const;
    void SizeToContent();

    // IImageCheckBoxEventHandler, for the options.
    bool OnCheckChanging(CImageCheckBox* box) override;

protected:
    bool DrawControl(QPainter& painter, const QRect& client) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int TitleColumnWidth() const;
    QSize OptionsExtent() const;
    void StyleOption(CImageCheckBox& option) const;
    void Relayout();

    IImageRadioButtonEventHandler* handler_ = nullptr;
    QString title_;
    QFont titleFont_;
    QFont optionFont_;
    QImage checkedImage_;
    QImage uncheckedImage_;
    QColor background_ = Qt::white;
    QColor textColour_ = Qt::black;
    int titleMinWidth_ = 0;
    int gap_ = 0;
    int offset_ = 0;
    int spacing_ = 0;
    bool vertical_ = false;
    std::vector<std::unique_ptr<CImageCheckBox>> options_;
};

}  // namespace DarIdadod::View
