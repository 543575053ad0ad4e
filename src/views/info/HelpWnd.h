#pragma once

// The help view, the main window's third tab: three cards side by side.
// The usage guide and the home page open their addresses from the language
// pack; the tutorial card shows the tutorial.
//
// Each card is a picture 180 x 375 on RGB(250,250,250) with 2-pixel rounded
// corners: its picture centred from y = 70, 16 pixels below it the title
// (RGB(51,51,51), wrapped), 8 pixels below that the description
// (RGB(153,153,153), wrapped), and an arrow centred with its bottom at
// y = 325. Hovered and pressed cards get a 2-pixel orange frame; pressed
// ones their second picture and the orange arrow.

#include "language/UiText.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/SkinButton.h"
#include "views/framework/SkinImageIds.h"

#include <array>
#include <functional>
#include <memory>

namespace DarIdadod::View {

class CHelpWnd final : public IDarIdadodWnd {
public:
    static constexpr const char* kWindowName = "DarIdadodHelpWnd";
    static constexpr QSize kCardSize{180, 375};
    static constexpr int kPictureTop = 70;
    static constexpr int kTitleGap = 16;
    static constexpr int kDescriptionGap = 8;
    static constexpr int kArrowBottom = 325;
    static constexpr int kTextInset = 12;
    static constexpr int kFrameWidth = 2;

    enum class Card { Usage, Tutorial, HomePage };

    struct CardSpec {
        Card card;
        const char* windowName;
        int controlId;
        QPoint position;
        SkinImageId picture;
        SkinImageId pressedPicture;
        Language::UiText title;
        Language::UiText description;
    };

    static constexpr std::array kCards{
        CardSpec{Card::Usage, "Usage", 1537, {20, 20}, SkinImageId::HelpUsage, SkinImageId::HelpUsagePressed,
                 Language::UiText::HelpUsageTitle, Language::UiText::HelpUsageText},
        CardSpec{Card::Tutorial, "Tutorial", 1538, {210, 20}, SkinImageId::HelpTutorial,
                 SkinImageId::HelpTutorialPressed, Language::UiText::HelpTutorialTitle,
                 Language::UiText::HelpTutorialText},
        CardSpec{Card::HomePage, "HomePage", 1539, {400, 20}, SkinImageId::HelpHomePage,
                 SkinImageId::HelpHomePagePressed, Language::UiText::HelpHomeTitle, Language::UiText::HelpHomeText},
    };

    // `showTutorial` asks the controller to show the tutorial.
    explicit CHelpWnd(std::function<void()> showTutorial);
    ~CHelpWnd() override;

    CxSkinButton* CardButton(Card card) const { return cards_[static_cast<std::size_t>(card)].get(); }

    // The card's three looks (normal, hover, pressed) with the texts of the
    // pack in use.
    static ButtonSkin CardSkin(const CardSpec& spec, double devicePixelRatio);

    void CreateContent() override;
    void DestroyContent() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

private:
    void OnCard(Card card);

    std::function<void()> showTutorial_;
    std::array<std::unique_ptr<CxSkinButton>, kCards.size()> cards_;
};

}  // namespace DarIdadod::View
