/*
 * Drives the settings view against a started controller and checks that each control reaches both
 * the controller and the newest row of the SQLite settings file. SetUp starts the controller on a
 * temporary database, builds the view into a fixed-size area and replaces its message box and
 * folder dialog with lambdas. Those lambdas record messages and language switches and hand back a
 * chosen folder. The tests then type into the edits, click boxes and move the focus away, and read
 * the results back through the controller and ReadRow. Cases in one test share the same view, so
 * earlier edits carry into later ones.
 */
#include "PromptFixture.h"
#include "controller/DarIdadodController.h"
#include "platform/Socket.h"
#include "support/TempHome.h"
#include "views/settings/SettingWnd.h"

#include <QFocusEvent>
#include <QTest>

#include <sqlite3.h>

#include <filesystem>

namespace DarIdadod::View::Test {
namespace {

using Controller::CDarIdadodController;

constexpr QSize kAreaSize{600, 434};

// The settings row as the database file holds it.
struct StoredRow {
    // Each field starts at -1 or empty, so a row that could not be read differs from any stored
    // value.
    int authOnlyNewDevice = -1;
    int useFixedAuthCode = -1;
    std::string fixedAuthCode;
    std::string folderDocument;
    int udpPort = -1;
};

// Opens the file read-only and returns the newest settings row; if the file cannot be opened or
// holds no row, the defaults come back unchanged.
StoredRow ReadRow(const std::string& path)
{
    StoredRow row;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return row;
    sqlite3_stmt* statement = nullptr;
    // Ordering by update time, newest first, with LIMIT 1 reads the row the last save wrote, even
    // when older rows are still in the table.
    sqlite3_prepare_v2(database,
                       "SELECT F_AuthOnlyNewDevice, F_UseFixedAuthCode, F_FixedAuthCode, F_DefaultFolderOptionJson, "
                       "F_UDPPort FROM T_SettingData ORDER BY F_UpdateTime32 DESC LIMIT 1",
                       -1, &statement, nullptr);
    // A failed prepare leaves the statement null, and no row leaves the defaults in place.
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        // A NULL column gives a null pointer from sqlite3_column_text, which becomes an empty
        // string here.
        auto text = [&](int column) {
            const auto* value = sqlite3_column_text(statement, column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        row = {sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1), text(2), text(3),
               sqlite3_column_int(statement, 4)};
    }
    // SQLite treats finalizing a null statement as a no-op, so this runs on every path that opened
    // the file.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return row;
}

class SettingWndTest : public PromptTest {
protected:
    // The controller starts on the temporary database before the view is made, so the view is
    // built against a running controller.
    void SetUp() override
    {
        PromptTest::SetUp();
        ASSERT_EQ(controller_.Start(databasePath_), 0);
        area_ = std::make_unique<QWidget>();
        area_->resize(kAreaSize);
        // The callback records every language code the view asks to switch to; the sink and picker
        // below stand in for dialogs, so the tests see messages and choose folders through
        // messages_ and picked_.
        view_ = MakeView<CSettingWnd>(controller_, [this](const std::string& code) { switches_.push_back(code); });
        view_->SetMessageSink([this](const QString& text, const QString&) { messages_.push_back(text); });
        view_->SetFolderPicker([this](const QString&, const QString&) { return picked_; });
        ASSERT_TRUE(view_->CreateContentView(*area_, QStringLiteral("DarIdadodSettingWnd")));
        view_->OnShowView();
        area_->show();
        view_->show();
    }
    void TearDown() override
    {
        // The view goes first, while the area it was built into and the controller still exist.
        view_.reset();
        area_.reset();
        controller_.Stop();
    }
    // The edit loses the focus, as when the user moves on.
    static void LeaveEdit(QWidget& edit)
    {
        // A focus-out event sent straight to the edit triggers its commit without needing an
        // active window or a second widget to take the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
    }
    static void Type(QLineEdit& edit, const QString& text)
    {
        // Selecting everything and pressing Delete clears the old value; keyClicks then types each
        // character as key events, so the edit's own input handling runs.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
    }
    std::string AutoStartEntry() const { return home_.File(".config/autostart/daridadod2.desktop"); }

    DarIdadod::Test::TempHome home_;
    // Members start in declaration order, so home_ exists before this path is taken from it.
    std::string databasePath_ = home_.File("settings.sqlite");
    CDarIdadodController controller_{std::string(64, 'c')};
    std::unique_ptr<QWidget> area_;
    ViewPtr<CSettingWnd> view_;
    std::vector<std::string> switches_;
    std::vector<QString> messages_;
    QString picked_;
};

TEST_F(SettingWndTest, DrawsInEnglishAndKorean)
{
    // Each language is loaded, the texts are reloaded and the same view is checked and saved as a
    // picture.
    for (const std::string language : {"en", "ko"}) {
        UseLanguage(language);
        view_->ReloadTexts();
        EXPECT_FALSE(view_->Cover()->isVisible()) << language << ": the cover goes once the texts are back";
        const QImage picture = Picture(*view_);
        SaveArtefact(picture, "settings-" + language);
        // Allows each channel to differ by up to 10 from the grey, since anti-aliased text rarely
        // hits the exact colour.
        EXPECT_TRUE(HasNearColour(picture, QColor(102, 102, 102), QRect(20, 20, 80, 20), 10))
            << language << ": the first section label";
        ASSERT_EQ(view_->LanguageBox()->count(), 2);
        // The drop-down's items, each drawn in its own language's font.
        QImage items(200, 60, QImage::Format_RGB32);
        {
            QPainter painter(&items);
            // Items are drawn in 30-pixel rows, one under the other, into the 200x60 image.
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(view_->DrawComboItem(painter, QRect(0, 30 * i, 200, 30), view_->LanguageBox()->itemText(i),
                                                 view_->LanguageBox()->itemData(i)));
        }
        SaveArtefact(items, "settings-languages-" + language);
        // The drop-down's selection follows the language in use.
        EXPECT_EQ(view_->LanguageBox()->currentData().toString().toStdString(), language);
    }
}

TEST_F(SettingWndTest, EachControlChangesWhatControllerAndDatabaseHold)
{
    // Autostart writes and removes the XDG entry.
    view_->AutoStartBox()->Click();
    EXPECT_TRUE(controller_.Settings().autoStart);
    EXPECT_TRUE(std::filesystem::exists(AutoStartEntry()));
    view_->AutoStartBox()->Click();
    EXPECT_FALSE(controller_.Settings().autoStart);
    EXPECT_FALSE(std::filesystem::exists(AutoStartEntry()));

    // The starting value is read first, so the check holds whichever default the database began
    // with; for example, known true means the click stores 0.
    const bool known = controller_.Settings().authOnlyNewDevice;
    view_->AuthOnlyNewBox()->Click();
    EXPECT_EQ(controller_.Settings().authOnlyNewDevice, !known);
    EXPECT_EQ(ReadRow(databasePath_).authOnlyNewDevice, known ? 0 : 1);

    // The fixed code: the box, then four characters and the focus moved on.
    view_->FixedCodeBox()->Click();
    // The code edit is enabled only once the fixed-code box is ticked.
    EXPECT_TRUE(view_->CodeEdit()->isEnabled());
    Type(*view_->CodeEdit(), QStringLiteral("4321"));
    LeaveEdit(*view_->CodeEdit());
    // The typed code counts only after the focus leaves the edit.
    EXPECT_EQ(controller_.CurrentAuthCode(), "4321") << "the next phone logs in with the fixed code";
    EXPECT_EQ(ReadRow(databasePath_).useFixedAuthCode, 1);
    EXPECT_EQ(ReadRow(databasePath_).fixedAuthCode, "4321");

    // The discovery port, when the edit loses the focus.
    Type(*view_->PortEdit(), QStringLiteral("23456"));
    LeaveEdit(*view_->PortEdit());
    EXPECT_EQ(controller_.DiscoveryPort(), 23456);
    EXPECT_EQ(ReadRow(databasePath_).udpPort, 23456);
    // Binding fails because the controller's responder already holds the new port.
    Platform::UniqueSocket probe(Platform::CreateUdpSocket());
    EXPECT_FALSE(Platform::BindExclusive(probe.Get(), 23456)) << "the responder listens on the new port";

    // A browsed folder is taken when the view is left.
    const std::string folder = home_.File("films");
    std::filesystem::create_directories(folder);
    // Option 1 of the video group turns off the last-folder choice and enables the folder edit and
    // browse button.
    view_->FolderGroup(SettingPlayer::Video)->Option(1)->Click();
    EXPECT_TRUE(view_->FolderEdit(SettingPlayer::Video)->isEnabled());
    picked_ = QString::fromStdString(folder);
    // The browse button asks the picker lambda, which returns picked_, and the edit shows that
    // path.
    QTest::mouseClick(view_->BrowseButton(SettingPlayer::Video), Qt::LeftButton);
    EXPECT_EQ(view_->FolderEdit(SettingPlayer::Video)->text(), picked_);
    // The folder is committed by CanLeave, not by the browse itself, and the check below shows it
    // reached the stored settings document.
    EXPECT_TRUE(view_->CanLeave());
    EXPECT_FALSE(controller_.Settings().playerFolder.useLastFolder);
    EXPECT_EQ(controller_.Settings().playerFolder.reservedFolderPath, folder);
    EXPECT_NE(ReadRow(databasePath_).folderDocument.find("films"), std::string::npos);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SettingWndTest, LeavingIsRefusedUntilTheValuesAreValid)
{
    // The port is captured before any case, and every refused value must leave it unchanged.
    const std::uint16_t stored = controller_.DiscoveryPort();
    struct Case {
        const char* label;
        std::function<void()> edit;
        int text;
        std::function<QWidget*()> focus;
    };
    // The socket holds port 34567 for the whole test, so the last case meets a port in use.
    Platform::UniqueSocket taken(Platform::CreateUdpSocket());
    ASSERT_TRUE(Platform::BindExclusive(taken.Get(), 34567));
    // The cases run in order on one view, and each clears the error of the one before so that
    // exactly one error remains; the number is the id of the message text it should give.
    const std::vector<Case> cases = {
        {"3-character code",
         [&] {
             view_->FixedCodeBox()->Click();
             Type(*view_->CodeEdit(), QStringLiteral("123"));
         },
         146, [&] { return view_->CodeEdit(); }},
        {"missing video folder",
         [&] {
             // Completing the code first leaves the missing folder as the only error.
             Type(*view_->CodeEdit(), QStringLiteral("1234"));
             LeaveEdit(*view_->CodeEdit());
             view_->FolderGroup(SettingPlayer::Video)->Option(1)->Click();
             Type(*view_->FolderEdit(SettingPlayer::Video), QString::fromStdString(home_.File("gone")));
         },
         147, [&] { return view_->FolderEdit(SettingPlayer::Video); }},
        {"port 1023",
         [&] {
             // Going back to option 0 clears the folder error before the port is tried.
             view_->FolderGroup(SettingPlayer::Video)->Option(0)->Click();
             Type(*view_->PortEdit(), QStringLiteral("1023"));
         },
         148, [&] { return view_->PortEdit(); }},
        {"port 49152", [&] { Type(*view_->PortEdit(), QStringLiteral("49152")); }, 148,
         [&] { return view_->PortEdit(); }},
        {"port held by another program",
         [&] {
             Type(*view_->PortEdit(), QStringLiteral("34567"));
             LeaveEdit(*view_->PortEdit());  // moving on alone changes nothing
         },
         170, [&] { return view_->PortEdit(); }},
    };
    for (const Case& c : cases) {
        c.edit();
        // Earlier messages are dropped after the edit, so only what CanLeave reports is counted.
        messages_.clear();
        EXPECT_FALSE(view_->CanLeave()) << c.label;
        ASSERT_EQ(messages_.size(), 1u) << c.label;
        EXPECT_EQ(messages_.front(), Text(c.text)) << c.label;
        // A refused port range also puts the stored port back into the edit.
        if (c.text == 148) {
            EXPECT_EQ(view_->PortEdit()->text(), QString::number(stored)) << c.label << ": the stored port again";
        }
        EXPECT_EQ(controller_.DiscoveryPort(), stored) << c.label;
    }
    // The stored port is restored, leaving no error, and the code 1234 from the second case must
    // have been kept.
    Type(*view_->PortEdit(), QString::number(stored));
    messages_.clear();
    EXPECT_TRUE(view_->CanLeave());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(controller_.CurrentAuthCode(), "1234");
}

TEST_F(SettingWndTest, LanguageSwitchKeepsTheValuesBeingEdited)
{
    // Nothing here is committed; the values live only in the edits and the radio group.
    Type(*view_->PortEdit(), QStringLiteral("12121"));
    view_->FolderGroup(SettingPlayer::Audio)->Option(1)->Click();
    Type(*view_->FolderEdit(SettingPlayer::Audio), QStringLiteral("/typed/not/saved"));
    UseLanguage("ko");
    view_->ReloadTexts();
    EXPECT_EQ(view_->PortEdit()->text(), QStringLiteral("12121"));
    EXPECT_EQ(view_->FolderEdit(SettingPlayer::Audio)->text(), QStringLiteral("/typed/not/saved"));
    EXPECT_EQ(view_->FolderGroup(SettingPlayer::Audio)->Selected(), 1);
    // ReloadTexts relabels the controls while the typed values stay.
    EXPECT_EQ(view_->AutoStartBox()->Label(), Text(122));

    // Choosing the language in use changes nothing; another runs the switch.
    const int korean = view_->LanguageBox()->findData(QStringLiteral("ko"));
    const int english = view_->LanguageBox()->findData(QStringLiteral("en"));
    // Selecting the current language leaves switches_ empty, and only the other language reaches
    // the callback.
    view_->LanguageBox()->setCurrentIndex(korean);
    EXPECT_TRUE(switches_.empty());
    view_->LanguageBox()->setCurrentIndex(english);
    EXPECT_EQ(switches_, std::vector<std::string>{"en"});
}

}  // namespace
}  // namespace DarIdadod::View::Test
