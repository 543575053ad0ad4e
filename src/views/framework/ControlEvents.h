#pragma once

// The events the skinned controls raise to the view that owns them. A view
// implements the interface of each control it places; controls never own
// their handler. (The drop-down's owner-draw hook needs a painter, so it
// lives with CImageComboBox.)

namespace DarIdadod::View {

class CImageCheckBox;
class CImageRadioButton;
class CPageControl;

class IImageCheckBoxEventHandler {
public:
    virtual ~IImageCheckBoxEventHandler() = default;
    // Before a click toggles `box`; false keeps the box as it is.
    virtual bool OnCheckChanging(CImageCheckBox* box) = 0;
};

class IImageRadioButtonEventHandler {
public:
    virtual ~IImageRadioButtonEventHandler() = default;
    // A click selected another option of `group`.
    virtual void OnRadioChanged(CImageRadioButton* group) = 0;
};

class IPageControlEvent {
public:
    virtual ~IPageControlEvent() = default;
    // A click on dot `index`; false keeps the current page.
    virtual bool CanChangePage(CPageControl* control, int index) = 0;
    // After the page changed to `index`.
    virtual void OnPageChanged(CPageControl* control, int index) = 0;
};

}  // namespace DarIdadod::View
