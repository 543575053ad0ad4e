#pragma once

// A view without a display for tests of how views are managed: it writes
// each lifecycle call into a journal shared by several views, so a test can
// see what happened to which view and in what order.

#include "views/framework/ContentViewSpecs.h"
#include "views/framework/ManagedView.h"
#include "views/framework/PopupSpecs.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Test {

using ViewJournal = std::vector<std::string>;

class StandInView final : public View::IManagedView {
public:
    StandInView(std::string name, ViewJournal& journal) : name_(std::move(name)), journal_(journal) {}
    ~StandInView() override { Note("destroyed"); }

    void OnShowView() override { Note("OnShowView"); }
    void OnHideView() override { Note("OnHideView"); }
    bool CanLeave() override
    {
        Note("CanLeave");
        return canLeave;
    }
    void ReloadTexts() override { Note("ReloadTexts"); }
    void Show() override
    {
        Note("Show");
        visible = true;
    }
    void Hide() override
    {
        Note("Hide");
        visible = false;
    }
    bool IsVisible() const override { return visible; }

    bool canLeave = true;
    bool visible = false;

private:
    void Note(std::string_view what) { journal_.push_back(name_ + " " + std::string(what)); }

    std::string name_;
    ViewJournal& journal_;
};

// Makes stand-ins named after their window names and keeps a pointer to each
// (they belong to whoever asked for them); the kinds in `missing` it cannot make.
class StandInViewFactory final : public View::IPopupFactory, public View::IContentViewFactory {
public:
    explicit StandInViewFactory(ViewJournal& journal) : journal_(journal) {}

    std::unique_ptr<View::IManagedView> CreatePopup(const View::PopupSpec& spec) override
    {
        popupSpecs.push_back(spec);
        if (missingPopups.contains(spec.kind))
            return nullptr;
        return Make(spec.windowName);
    }
    std::unique_ptr<View::IManagedView> CreateContentView(const View::ContentViewSpec& spec) override
    {
        contentSpecs.push_back(spec);
        if (missingContentViews.contains(spec.kind))
            return nullptr;
        return Make(spec.windowName);
    }

    StandInView* Made(std::string_view windowName) const
    {
        for (const auto& [name, view] : made_) {
            if (name == windowName)
                return view;
        }
        return nullptr;
    }

    std::vector<View::PopupSpec> popupSpecs;
    std::vector<View::ContentViewSpec> contentSpecs;
    std::set<View::PopupKind> missingPopups;
    std::set<View::ContentViewKind> missingContentViews;

private:
    std::unique_ptr<View::IManagedView> Make(std::string_view windowName)
    {
        auto view = std::make_unique<StandInView>(std::string(windowName), journal_);
        made_.emplace_back(std::string(windowName), view.get());
        return view;
    }

    ViewJournal& journal_;
    std::vector<std::pair<std::string, StandInView*>> made_;
};

}  // namespace DarIdadod::Test
