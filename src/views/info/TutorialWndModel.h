#pragma once

// The tutorial's pages: eight, numbered 0 to 7, and which of its buttons
// each page offers. Every appearance starts again at the first page.

namespace DarIdadod::View {

class CTutorialWndModel {
public:
    static constexpr int kPageCount = 8;
    static constexpr int kLastPage = kPageCount - 1;

    struct Buttons {
        bool previous = false;
        bool next = false;
        bool start = false;
        bool operator==(const Buttons&) const = default;
    };

    // The first page offers next only, the last previous and start, the
    // others previous and next.
    static Buttons ButtonsOn(int page);

    int Page() const { return page_; }
    Buttons VisibleButtons() const { return ButtonsOn(page_); }

    // Back to the first page (the tutorial is shown again).
    void Restart() { page_ = 0; }
    // One page on or back, never past the first or the last; true when the
    // page changed.
    bool Next();
    bool Previous();
    // A page dot: any page; false for one that does not exist or is shown.
    bool GoTo(int page);

private:
    int page_ = 0;
};

}  // namespace DarIdadod::View
