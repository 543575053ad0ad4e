#pragma once

// The settings view, content of the main window's second tab. It draws
// CSettingWndModel: check boxes for autostart, known-phone admission and
// the fixed code with its edit; a radio group, folder edit and browse
// button per player; the discovery port edit; the language drop-down, each
// language's name drawn in its own font. Check boxes, radio options, the
// code and port edits (on losing the focus) change settings at once; the
// rest is validated and applied when the view is left.

#include "views/blocks/LayerWnd.h"
#include "views/framework/ControlEvents.h"
#include "views/framework/DarIdadodWnd.h"
#include "views/framework/ImageCheckBox.h"
#include "views/framework/ImageComboBox.h"
#include "views/framework/ImageRadioButton.h"
#include "views/framework/SkinButton.h"
#include "views/framework/VCEdit.h"
#include "views/settings/SettingWndModel.h"

#include <functional>
#include <memory>
#include <string>

namespace DarIdadod::View {

class CSettingWnd final : public IDarIdadodWnd,
                          public IImageCheckBoxEventHandler,
                          public IImageRadioButtonEventHandler,
                          public IImageComboBox {
public:
    static constexpr int kCodeEditId = 1297;
    static constexpr int kPortEditId = 1298;
    static constexpr int kVideoBrowseId = 1281;
    static constexpr int kAudioBrowseId = 1282;
    static constexpr int kLanguageId = 1313;
    static constexpr const char* kBrowseName = "Sel";
    static constexpr const char* kCoverName = "DarIdadodSettingWnd";
    static constexpr int kMessageTitleText = 149;

    using LanguageSwitch = std::function<void(const std::string& languageCode)>;
    // Returns the chosen folder, or an empty text when the user cancelled.
    using FolderPicker = std::function<QString(const QString& title, const QString& current)>;
    using MessageSink = std::function<void(const QString& text, const QString& title)>;

    // The handler must outlive the view; `switchLanguage` runs the shell's
    // language command for a language code.
    CSettingWnd(ISettingWndHandler& handler, LanguageSwitch switchLanguage);
    ~CSettingWnd() override;

    // A folder picker other than the platform's (tests).
    void SetFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }
    // How validation failures are told; a message box without one.
    void SetMessageSink(MessageSink sink) { messages_ = std::move(sink); }

    CSettingWndModel& Model() { return model_; }
    CImageCheckBox* AutoStartBox() const { return autoStart_.get(); }
    CImageCheckBox* AuthOnlyNewBox() const { return authOnlyNew_.get(); }
    CImageCheckBox* FixedCodeBox() const { return fixedCode_.get(); }
    CVCEdit* CodeEdit() const { return codeEdit_.get(); }
    CImageRadioButton* FolderGroup(SettingPlayer player) const;
    CVCEdit* FolderEdit(SettingPlayer player) const;
    CxSkinButton* BrowseButton(SettingPlayer player) const;
    CVCEdit* PortEdit() const { return portEdit_.get(); }
    CImageComboBox* LanguageBox() const { return language_.get(); }
    CLayerWnd* Cover() const { return cover_.get(); }

    void CreateContent() override;
    void DestroyContent() override;
    void OnShowView() override;
    bool CanLeave() override;
    bool DrawView(QPainter& painter, const QRect& client) override;
    void ReloadTexts() override;

    bool OnCheckChanging(CImageCheckBox* box) override;
    void OnRadioChanged(CImageRadioButton* group) override;
    bool DrawComboItem(QPainter& painter, const QRect& item, const QString& text, const QVariant& data) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PlayerControls {
        std::unique_ptr<CImageRadioButton> group;
        std::unique_ptr<CVCEdit> edit;
        std::unique_ptr<CxSkinButton> browse;
    };
    PlayerControls& Controls(SettingPlayer player) { return player == SettingPlayer::Video ? video_ : audio_; }
    const PlayerControls& Controls(SettingPlayer player) const
    {
        return player == SettingPlayer::Video ? video_ : audio_;
    }
    void MakePlayerControls(SettingPlayer player);
    void ApplyTexts();
    void LayOut();
    // The controls show the model's values.
    void ShowModel();
    void FillLanguages();
    void Browse(SettingPlayer player);
    QWidget* FieldWidget(SettingField field) const;

    CSettingWndModel model_;
    LanguageSwitch switchLanguage_;
    FolderPicker picker_;
    MessageSink messages_;
    bool filling_ = false;  // the drop-down is being refilled: not the user's choice

    // Where the section labels and the hints are drawn.
    struct Label {
        int textId;
        QRect rect;
    };
    std::vector<Label> sections_;
    std::vector<Label> hints_;

    std::unique_ptr<CImageCheckBox> autoStart_;
    std::unique_ptr<CImageCheckBox> authOnlyNew_;
    std::unique_ptr<CImageCheckBox> fixedCode_;
    std::unique_ptr<CVCEdit> codeEdit_;
    PlayerControls video_;
    PlayerControls audio_;
    std::unique_ptr<CVCEdit> portEdit_;
    std::unique_ptr<CImageComboBox> language_;
    ViewPtr<CLayerWnd> cover_;
};

}  // namespace DarIdadod::View
