/*
 * Shows the settings page: check boxes for auto start and authorisation, a masked fixed code, a
 * folder choice and path for each of video and audio, a port and a language combo box. Each widget
 * mirrors a field of CSettingWndModel. Check boxes and radio groups report through OnCheckChanging
 * and OnRadioChanged, edits push their text as it changes, and the code and port are committed
 * when their edit loses focus. CanLeave validates the model and applies it, or else shows the
 * failure's message and focuses the faulty field. LayOut places the widgets in one column to the
 * right of the widest section label and records where DrawView paints the section labels and
 * hints.
 */
#include "views/settings/SettingWnd.h"

#include "language/LanguageResources.h"
#include "views/framework/SkinImages.h"
#include "views/framework/UiFonts.h"
#include "views/framework/ViewLanguage.h"
#include "views/prompts/MessageBox.h"

#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace DarIdadod::View {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGrey(102, 102, 102);
const QColor kDark(51, 51, 51);
// The current language in the combo list is drawn in the same colour the combo box uses for
// selected text.
const QColor kSelected = QColor::fromRgb(CImageComboBox::kSelectedText);

// These ids are looked up through CViewLanguage::Text. The five section ids are also measured
// together in LayOut to set where the control column starts.
constexpr int kAutoStartSection = 118;
constexpr int kAuthSection = 119;
constexpr int kFolderSection = 120;
constexpr int kPortSection = 121;
constexpr int kLanguageSection = 205;
constexpr int kAutoStartLabel = 122;
constexpr int kAuthOnlyNewLabel = 123;
constexpr int kFixedCodeLabel = 124;
constexpr int kCodeCue = 116;
constexpr int kCodeHint = 125;
constexpr int kVideoTitle = 126;
constexpr int kAudioTitle = 127;
constexpr int kLastFolderOption = 128;
constexpr int kReservedFolderOption = 129;
constexpr int kPortHint = 130;
constexpr int kVideoPickerTitle = 144;
constexpr int kAudioPickerTitle = 145;

constexpr int kSectionPoints = 13;
constexpr int kControlPoints = 12;
constexpr int kHintPoints = 10;
constexpr int kLeft = 20;
constexpr int kRight = 20;
constexpr int kFirstRow = 20;
constexpr int kColumnGap = 30;
constexpr int kSectionGap = 25;
constexpr int kAuthGap = 6;
constexpr int kFolderGap = 10;
constexpr int kGroupHeight = 44;
constexpr int kHintMarkGap = 3;
constexpr int kCheckGap = 10;
constexpr int kRadioSpacing = 10;
constexpr int kRadioOffset = 10;
constexpr int kCodeEditGap = 6;
constexpr QSize kCodeEditSize{100, 24};
constexpr QSize kPortEditSize{80, 24};
constexpr int kEditHeight = 24;
constexpr int kBrowseGap = 5;

// ApplyTexts calls this again on every language change, so the images, colours and font are
// applied afresh each time.
void StyleCheckBox(CImageCheckBox& box)
{
    box.SetImages(SkinImage(SkinImageId::CheckBoxChecked), SkinImage(SkinImageId::CheckBoxUnchecked));
    box.SetColours(kWhite, kGrey);
    box.SetGap(kCheckGap);
    box.SetLabelFont(UiFontPoints(kControlPoints, false));
}

void StyleEdit(CVCEdit& edit, bool sunken)
{
    edit.setFont(UiFontPoints(kControlPoints, false));
    edit.setFrame(sunken);
}

}  // namespace

// switchLanguage_ may be empty; the combo box handler checks it before calling.
CSettingWnd::CSettingWnd(ISettingWndHandler& handler, LanguageSwitch switchLanguage)
    : model_(handler), switchLanguage_(std::move(switchLanguage))
{
}

CSettingWnd::~CSettingWnd() = default;

CImageRadioButton* CSettingWnd::FolderGroup(SettingPlayer player) const
{
    return Controls(player).group.get();
}

CVCEdit* CSettingWnd::FolderEdit(SettingPlayer player) const
{
    return Controls(player).edit.get();
}

CxSkinButton* CSettingWnd::BrowseButton(SettingPlayer player) const
{
    return Controls(player).browse.get();
}

void CSettingWnd::CreateContent()
{
    // All three boxes report to OnCheckChanging, which tells them apart by pointer.
    for (auto* box : {&autoStart_, &authOnlyNew_, &fixedCode_}) {
        *box = std::make_unique<CImageCheckBox>(this);
        (*box)->SetHandler(this);
        (*box)->show();
    }
    codeEdit_ = std::make_unique<CVCEdit>(this);
    codeEdit_->setObjectName(QStringLiteral("FixedCode"));
    // The event filter catches FocusOut so that eventFilter can commit the code.
    codeEdit_->SetMasked(true);
    codeEdit_->setMaxLength(static_cast<int>(CSettingWndModel::kCodeLength));
    codeEdit_->installEventFilter(this);
    // textEdited fires only for user edits, so the setText calls in ShowModel do not echo back
    // into the model.
    QObject::connect(codeEdit_.get(), &QLineEdit::textEdited, this,
                     [this](const QString& text) { model_.SetCodeText(text.toStdString()); });
    codeEdit_->show();
    MakePlayerControls(SettingPlayer::Video);
    MakePlayerControls(SettingPlayer::Audio);
    portEdit_ = std::make_unique<CVCEdit>(this);
    portEdit_->setObjectName(QStringLiteral("UdpPort"));
    portEdit_->SetDigitsOnly(true);
    portEdit_->setMaxLength(5);
    portEdit_->installEventFilter(this);
    QObject::connect(portEdit_.get(), &QLineEdit::textEdited, this,
                     [this](const QString& text) { model_.SetPortText(text.toStdString()); });
    portEdit_->show();
    language_ = std::make_unique<CImageComboBox>(this);
    language_->setObjectName(QStringLiteral("Language"));
    language_->SetOwner(this);
    language_->SetImages(SkinImage(SkinImageId::ComboNormal), SkinImage(SkinImageId::ComboHover),
                         SkinImage(SkinImageId::ComboPressed));
    language_->resize(SkinImage(SkinImageId::ComboNormal).size());
    // filling_ stops the clear, addItem and setCurrentIndex calls in FillLanguages from switching
    // the language. Index −1 is what an emptied combo box reports.
    QObject::connect(language_.get(), &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0)
            return;
        const std::string code = language_->itemData(index).toString().toStdString();
        const Language::CLanguageResources* languages = CViewLanguage::Get();
        // The language that is in use already changes nothing.
        if (languages && code == languages->CurrentLanguageCode())
            return;
        if (switchLanguage_)
            switchLanguage_(code);
    });
    language_->show();
    // ApplyTexts styles, sizes and lays out the widgets created above, and the model is loaded
    // only afterwards, so ShowModel fills them with fresh values.
    ApplyTexts();
    model_.Load();
    ShowModel();
    FillLanguages();
}

void CSettingWnd::MakePlayerControls(SettingPlayer player)
{
    PlayerControls& controls = Controls(player);
    // Option 0 means the last folder and option 1 the reserved folder, as ShowModel maps
    // useLastFolder to 0 and otherwise 1.
    controls.group = std::make_unique<CImageRadioButton>(this);
    controls.group->SetHandler(this);
    controls.group->SetVertical(true);
    controls.group->SetImages(SkinImage(SkinImageId::RadioSelected), SkinImage(SkinImageId::RadioUnselected));
    controls.group->SetColours(kWhite, kGrey);
    controls.group->SetSpacing(kRadioSpacing);
    controls.group->SetOffset(kRadioOffset);
    controls.group->SetGap(kCheckGap);
    controls.group->show();
    controls.edit = std::make_unique<CVCEdit>(this);
    controls.edit->setObjectName(player == SettingPlayer::Video ? QStringLiteral("VideoFolder")
                                                                : QStringLiteral("AudioFolder"));
    // Unlike the code and port edits, this uses textChanged, so text set by Browse or by ShowModel
    // also reaches the model.
    QObject::connect(controls.edit.get(), &QLineEdit::textChanged, this,
                     [this, player](const QString& text) { model_.SetFolderPath(player, text.toStdString()); });
    controls.edit->show();
    controls.browse = std::make_unique<CxSkinButton>(this);
    controls.browse->setObjectName(QString::fromLatin1(kBrowseName));
    const QImage pressed = SkinImage(SkinImageId::BrowsePressed);
    controls.browse->SetSkin({SkinImage(SkinImageId::BrowseNormal), pressed, SkinImage(SkinImageId::BrowseHover),
                              pressed, {}});
    controls.browse->resize(SkinImage(SkinImageId::BrowseNormal).size());
    QObject::connect(controls.browse.get(), &QPushButton::clicked, this, [this, player] { Browse(player); });
    controls.browse->show();
}

// The cover created by ReloadTexts goes first, then the widgets in the reverse of their creation
// order.
void CSettingWnd::DestroyContent()
{
    cover_.reset();
    language_.reset();
    portEdit_.reset();
    for (PlayerControls* controls : {&video_, &audio_}) {
        controls->browse.reset();
        controls->edit.reset();
        controls->group.reset();
    }
    codeEdit_.reset();
    fixedCode_.reset();
    authOnlyNew_.reset();
    autoStart_.reset();
}

void CSettingWnd::ApplyTexts()
{
    // Each check box is paired with its label id so that restyling, relabelling and resizing
    // happen in one loop.
    const std::pair<CImageCheckBox*, int> boxes[] = {
        {autoStart_.get(), kAutoStartLabel}, {authOnlyNew_.get(), kAuthOnlyNewLabel}, {fixedCode_.get(), kFixedCodeLabel}};
    for (const auto& [box, text] : boxes) {
        StyleCheckBox(*box);
        box->SetLabel(CViewLanguage::Text(text));
        box->SizeToContent();
    }
    StyleEdit(*codeEdit_, true);
    codeEdit_->SetCueText(CViewLanguage::Text(kCodeCue));
    const QFont control = UiFontPoints(kControlPoints, false);
    // Both groups get the wider of the two titles as their minimum title width, so the options of
    // the two groups line up.
    const int titleWidth = std::max(QFontMetrics(control).horizontalAdvance(CViewLanguage::Text(kVideoTitle)),
                                    QFontMetrics(control).horizontalAdvance(CViewLanguage::Text(kAudioTitle)));
    for (SettingPlayer player : {SettingPlayer::Video, SettingPlayer::Audio}) {
        PlayerControls& controls = Controls(player);
        controls.group->SetTitleFont(control);
        controls.group->SetOptionFont(control);
        controls.group->SetTitleMinWidth(titleWidth);
        controls.group->SetTitle(CViewLanguage::Text(player == SettingPlayer::Video ? kVideoTitle : kAudioTitle));
        // The current choice is read before SetOptions and restored afterwards whenever one was
        // set (index ≥ 0).
        const int selected = controls.group->Selected();
        controls.group->SetOptions({CViewLanguage::Text(kLastFolderOption), CViewLanguage::Text(kReservedFolderOption)});
        if (selected >= 0)
            controls.group->SetSelected(selected);
        controls.group->SizeToContent();
        StyleEdit(*controls.edit, true);
    }
    StyleEdit(*portEdit_, true);
    language_->setFont(control);
    LayOut();
}

void CSettingWnd::LayOut()
{
    const QFont sectionFont = UiFontPoints(kSectionPoints, true);
    const QFont hintFont = UiFontPoints(kHintPoints, false);
    const QFontMetrics section(sectionFont);
    const QFontMetrics hint(hintFont);
    int widest = 0;
    // The widest section label fixes the control column. For a widest label of 90 px, column = 20
    // + 90 + 30 = 140.
    for (int id : {kAutoStartSection, kAuthSection, kFolderSection, kPortSection, kLanguageSection})
        widest = std::max(widest, section.horizontalAdvance(CViewLanguage::Text(id)));
    const int column = kLeft + widest + kColumnGap;
    const int right = width() - kRight;
    const QSize mark = SkinImage(SkinImageId::HintMark).size();
    sections_.clear();
    hints_.clear();
    const auto addSection = [&](int id, int top) {
        sections_.push_back({id, QRect(kLeft, top, widest, section.height())});
    };

    int y = kFirstRow;
    addSection(kAutoStartSection, y);
    autoStart_->move(column, y);
    y += std::max(autoStart_->height(), section.height()) + kSectionGap;

    addSection(kAuthSection, y);
    authOnlyNew_->move(column, y);
    y += authOnlyNew_->height() + kAuthGap;
    // The code row is at least as tall as the 24-px edit, and the box and the edit are each
    // centred in it.
    const int codeRow = std::max(fixedCode_->height(), kCodeEditSize.height());
    fixedCode_->move(column, y + (codeRow - fixedCode_->height()) / 2);
    codeEdit_->setGeometry(QRect(QPoint(fixedCode_->geometry().right() + 1 + kCodeEditGap, y + (codeRow - kCodeEditSize.height()) / 2),
                                 kCodeEditSize));
    y += codeRow + 4;
    // The hint text starts right of the mark, and DrawView paints the mark in the gap left of the
    // hint's rectangle.
    const int hintLeft = column + mark.width() + kHintMarkGap;
    hints_.push_back({kCodeHint, QRect(hintLeft, y, right - hintLeft, hint.height())});
    y += hint.height() + kSectionGap;

    addSection(kFolderSection, y);
    for (SettingPlayer player : {SettingPlayer::Video, SettingPlayer::Audio}) {
        PlayerControls& controls = Controls(player);
        controls.group->move(column, y);
        controls.group->resize(controls.group->width(), std::max(kGroupHeight, controls.group->height()));
        // The second option's geometry is relative to the group, so y is added to it. A missing
        // option gives an empty rectangle.
        const QRect second = controls.group->Option(1) ? controls.group->Option(1)->geometry() : QRect();
        const int rowTop = y + second.top() + (second.height() - kEditHeight) / 2;
        const QSize browse = controls.browse->size();
        // Beside the second option's label, as wide as the row allows.
        const CImageCheckBox* option = controls.group->Option(1);
        // For example, with column 140, a second option at x 10 whose content is 120 px wide, the
        // edit starts at 140 + 10 + 120 + 10 = 280.
        const int editLeft = column + second.left() + (option ? option->ContentSize().width() : 0) + kFolderGap;
        const int editRight = right - browse.width() - kBrowseGap;
        // The edit keeps at least 40 px even when the row is too narrow, while the browse button
        // is always placed right after editRight.
        controls.edit->setGeometry(editLeft, rowTop, std::max(40, editRight - editLeft), kEditHeight);
        controls.browse->move(editRight + kBrowseGap, rowTop + (kEditHeight - browse.height()) / 2);
        // Video and audio are separated by the smaller folder gap, and the section gap follows
        // audio.
        y += controls.group->height() + (player == SettingPlayer::Video ? kFolderGap : kSectionGap);
    }

    addSection(kPortSection, y);
    portEdit_->setGeometry(QRect(QPoint(column, y), kPortEditSize));
    // The hint wraps under itself where the line is too short for it.
    const int portHintLeft = column + kPortEditSize.width() + 10 + mark.width() + kHintMarkGap;
    const int portHintWidth = right - portHintLeft;
    const int portHintHeight =
        std::max(hint.height(), hint.boundingRect(QRect(0, 0, portHintWidth, 1 << 20), Qt::TextWordWrap,
                                                  CViewLanguage::Text(kPortHint))
                                    .height());
    const int portRow = std::max(kEditHeight, portHintHeight);
    // The setGeometry above fixes the size, and this move centres the edit in the row. For a hint
    // three lines of 13 px tall, portRow is 39 and the edit sits at y + 7.
    portEdit_->move(column, y + (portRow - kEditHeight) / 2);
    hints_.push_back({kPortHint, QRect(portHintLeft, y + (portRow - portHintHeight) / 2, portHintWidth, portHintHeight)});
    y += portRow + kSectionGap;

    addSection(kLanguageSection, y);
    language_->move(column, y);
    // update() repaints the section labels and hints whose rectangles were just replaced.
    update();
}

// setText on the folder edits fires textChanged, which writes the same path back to the model
// through SetFolderPath.
void CSettingWnd::ShowModel()
{
    autoStart_->SetChecked(model_.AutoStart());
    authOnlyNew_->SetChecked(model_.AuthOnlyNewDevice());
    fixedCode_->SetChecked(model_.UseFixedCode());
    codeEdit_->setText(QString::fromStdString(model_.CodeText()));
    codeEdit_->setEnabled(model_.IsCodeEditEnabled());
    for (SettingPlayer player : {SettingPlayer::Video, SettingPlayer::Audio}) {
        PlayerControls& controls = Controls(player);
        const CSettingWndModel::Folder& folder = model_.FolderOf(player);
        controls.group->SetSelected(folder.useLastFolder ? 0 : 1);
        controls.edit->setText(QString::fromStdString(folder.path));
        controls.edit->setEnabled(model_.IsFolderEditEnabled(player));
        controls.browse->setEnabled(model_.IsFolderEditEnabled(player));
    }
    portEdit_->setText(QString::fromStdString(model_.PortText()));
}

// With no language resources the combo box is left empty. The item whose code matches the current
// language becomes the current item.
void CSettingWnd::FillLanguages()
{
    filling_ = true;
    language_->clear();
    if (const Language::CLanguageResources* languages = CViewLanguage::Get()) {
        for (const Language::LanguageRecord& record : languages->Records()) {
            language_->addItem(QString::fromStdString(record.displayName), QString::fromStdString(record.code));
            if (record.code == languages->CurrentLanguageCode())
                language_->setCurrentIndex(language_->count() - 1);
        }
    }
    filling_ = false;
}

// Each time the page is shown it re-reads the model and refreshes the widgets and the language
// list.
void CSettingWnd::OnShowView()
{
    model_.Load();
    ShowModel();
    FillLanguages();
}

// Only a successful validation applies the settings. On failure the page stays, the user sees the
// failure's text, and focus moves to the field it names.
bool CSettingWnd::CanLeave()
{
    const SettingFailure failure = model_.Validate();
    if (!failure) {
        model_.Apply();
        return true;
    }
    // A port failure resets the port edit to the model's PortText before the message appears.
    if (failure.field == SettingField::Port)
        portEdit_->setText(QString::fromStdString(model_.PortText()));
    const QString text = CViewLanguage::Text(failure.textId);
    const QString title = CViewLanguage::Text(kMessageTitleText);
    // A messages_ callback, when set, replaces the message box.
    if (messages_)
        messages_(text, title);
    else
        ShowMessageBox(this, text, title, 0);
    if (QWidget* field = FieldWidget(failure.field))
        field->setFocus(Qt::OtherFocusReason);
    return false;
}

// SettingField::None maps to no widget, so CanLeave moves no focus.
QWidget* CSettingWnd::FieldWidget(SettingField field) const
{
    switch (field) {
    case SettingField::FixedCode: return codeEdit_.get();
    case SettingField::VideoFolder: return video_.edit.get();
    case SettingField::AudioFolder: return audio_.edit.get();
    case SettingField::Port: return portEdit_.get();
    case SettingField::None: break;
    }
    return nullptr;
}

bool CSettingWnd::DrawView(QPainter& painter, const QRect& client)
{
    painter.fillRect(client, kWhite);
    painter.setPen(kGrey);
    painter.setFont(UiFontPoints(kSectionPoints, true));
    for (const Label& label : sections_)
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CViewLanguage::Text(label.textId));
    painter.setFont(UiFontPoints(kHintPoints, false));
    // The mark is fetched at the screen's pixel ratio to draw sharply, but positioned with its
    // unscaled size.
    const QImage mark = SkinImage(SkinImageId::HintMark, devicePixelRatioF());
    const QSize markSize = SkinImage(SkinImageId::HintMark).size();
    for (const Label& label : hints_) {
        // The mark beside the first line.
        const int lineHeight = QFontMetrics(painter.font()).height();
        painter.drawImage(QPoint(label.rect.left() - kHintMarkGap - markSize.width(),
                                 label.rect.top() + (lineHeight - markSize.height()) / 2),
                          mark);
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, CViewLanguage::Text(label.textId));
    }
    return true;
}

// Before CreateContent there are no controls, so nothing is reloaded. The cover is created once on
// the parent at this page's geometry, covers the page only while it is visible, and is lifted
// after the new texts are applied.
void CSettingWnd::ReloadTexts()
{
    if (!autoStart_)
        return;
    // The user sees the old picture until the controls are rebuilt.
    if (!cover_ && parentWidget()) {
        cover_ = MakeView<CLayerWnd>();
        cover_->CreateBlock(*parentWidget(), QString::fromLatin1(kCoverName), geometry());
    }
    if (cover_ && isVisible())
        cover_->Cover(*this);
    ApplyTexts();
    FillLanguages();
    update();
    if (cover_)
        cover_->Uncover();
}

// The box has not toggled yet, so the new state is the inverse of IsChecked(). The code text is
// stored before the fixed-code flag changes, so the model holds the latest text. Turning the fixed
// code on moves focus to the code edit instead of the box.
bool CSettingWnd::OnCheckChanging(CImageCheckBox* box)
{
    const bool checked = !box->IsChecked();
    if (box == autoStart_.get()) {
        model_.SetAutoStart(checked);
    } else if (box == authOnlyNew_.get()) {
        model_.SetAuthOnlyNewDevice(checked);
    } else if (box == fixedCode_.get()) {
        model_.SetCodeText(codeEdit_->text().toStdString());
        model_.SetUseFixedCode(checked);
        codeEdit_->setEnabled(checked);
        if (checked) {
            codeEdit_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    box->setFocus(Qt::MouseFocusReason);
    return true;
}

// Index 0 means the last folder, which disables the path edit and browse button. The path is
// stored before the choice.
void CSettingWnd::OnRadioChanged(CImageRadioButton* group)
{
    for (SettingPlayer player : {SettingPlayer::Video, SettingPlayer::Audio}) {
        PlayerControls& controls = Controls(player);
        if (controls.group.get() != group)
            continue;
        const bool useLast = group->Selected() == 0;
        controls.edit->setEnabled(!useLast);
        controls.browse->setEnabled(!useLast);
        model_.SetFolderPath(player, controls.edit->text().toStdString());
        model_.SetFolderChoice(player, useLast);
    }
}

// Each language is drawn in its own face, with the default face when no record matches its code.
// If several records share a code, the last one wins.
bool CSettingWnd::DrawComboItem(QPainter& painter, const QRect& item, const QString& text, const QVariant& data)
{
    const Language::CLanguageResources* languages = CViewLanguage::Get();
    const std::string code = data.toString().toStdString();
    std::optional<Language::LanguageRecord> record;
    if (languages) {
        for (Language::LanguageRecord& candidate : languages->Records()) {
            if (candidate.code == code)
                record = std::move(candidate);
        }
    }
    painter.fillRect(item, kWhite);
    // A record's characterSet of 1 gives a 16-px font, any other value 18 px, and a language with
    // no record 16 px.
    QFont font(record ? QString::fromStdString(record->faceName) : QString::fromLatin1(CViewLanguage::kDefaultFaceName));
    // Scripts with a character set of their own are drawn larger to stay legible.
    font.setPixelSize(record && record->characterSet != 1 ? 18 : 16);
    painter.setFont(font);
    painter.setPen(languages && code == languages->CurrentLanguageCode() ? kSelected : kDark);
    painter.drawText(item.adjusted(CImageComboBox::kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
    return true;
}

// A picker_ callback, when set, replaces the folder dialog. An empty result, as from a cancelled
// dialog, leaves the edit unchanged. Any other result goes through setText, and textChanged then
// stores it in the model.
void CSettingWnd::Browse(SettingPlayer player)
{
    PlayerControls& controls = Controls(player);
    const QString title = CViewLanguage::Text(player == SettingPlayer::Video ? kVideoPickerTitle : kAudioPickerTitle);
    QString chosen;
    if (picker_) {
        chosen = picker_(title, controls.edit->text());
    } else {
        QWidget* owner = window();
        chosen = QFileDialog::getExistingDirectory(owner, title, controls.edit->text(),
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }
    if (!chosen.isEmpty())
        controls.edit->setText(chosen);
}

// On FocusOut the edit's latest text is stored and then committed. The event is always passed on,
// never consumed.
bool CSettingWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == codeEdit_.get()) {
            model_.SetCodeText(codeEdit_->text().toStdString());
            model_.CommitCode();
        } else if (watched == portEdit_.get()) {
            model_.SetPortText(portEdit_->text().toStdString());
            model_.CommitPort();
        }
    }
    return IDarIdadodWnd::eventFilter(watched, event);
}

}  // namespace DarIdadod::View
