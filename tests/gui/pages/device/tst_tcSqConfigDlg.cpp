// The Config Manager page over a hub linked to emulated units, with the configuration manager on
// the screen's boxes: backups into dated folders, restores with their checks and questions, the
// working folder's buttons, the tree's buttons and menu, and a picture for a person to look at.
#include "gui/pages/device/tcSqConfigDlg.h"

#include "common/core/ConfigFileIdentity.h"
#include "common/platform/PlainFile.h"
#include "gui/config/dialogs/tcConfigManagerDialogs.h"
#include "gui/config/tcConfigManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Drives the page's buttons, tree rows and menu actions in-process, then compares the boxes shown,
// the folders on disk and the file held by the emulated unit with what is expected. init() builds
// a fresh chain for each test: unit 7 linked to the hub, preferences, a configuration manager, an
// asker that answers from scripted lists, and last the page that uses them. A test scripts its
// answers before it clicks, because the checks right after a click expect the whole backup or
// restore to be over. cleanup() takes the chain apart, starting with the page.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

namespace {

using tBytes = std::vector<uint8_t>;

constexpr int kUnit = 7;
// Unit 7's type in the emulator, and another.
constexpr uint32_t kUnitType = 14;
// The mismatch question names this type "Trell A16" and kUnitType "Trell Router 128".
constexpr uint32_t kOtherType = 5;
const QString kProgressDialog = QStringLiteral("tcFileTransferrer");
// %1 takes the bare folder name, not its path.
const QString kBackupQuestion =
    QStringLiteral("Backup folder created: %1\nAre you sure you wish to backup this trell?");

// The 3000 payload bytes all hold the unit number, so files of two units differ in content as well
// as identity: unit 5 gives 3000 times 0x05, unit 12 gives 0x0C.
tBytes ConfigFile(int unit, uint32_t type)
{
    tcIddK7Gui::tcConfigFileInfo identity;
    identity.blockKind = 1;
    identity.unitId = uint16_t(unit);
    identity.info.unitType = type;
    return MakeConfigFile(identity, tBytes(3000, uint8_t(unit)));
}

// The names of the folder's sub-folders.
QStringList Folders(const QString& folder)
{
    // Sorted by name, which for "cfg_<date>_<time>_TR" is also by age, as the fields run from year
    // to second with leading zeros: the last entry is the newest backup.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class tst_tcSqConfigDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void backupFetchesIntoANewDatedFolder();
    void backupRefused_data();
    void backupRefused();
    void restoreChecksTheFile_data();
    void restoreChecksTheFile();
    void restoreRefusesAFifoAtOnce();
    void workingFolderButtons();
    void treeButtonsAndMissingFolder();
    void menuActsOnTheCurrentEntry();

private:
    // The tree's row of the path once the model has read it; invalid when it never shows.
    QModelIndex WaitForEntry(const QString& path) const;
    // As the operator's click on the path's row.
    bool ClickEntry(const QString& path) const;
    QTreeView& Tree() const { return *Child<QTreeView>(*m_page, "treeView_Restore"); }
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }
    QString Folder() const { return Child<QLineEdit>(*m_page, "lineEdit_CfgFolder")->text(); }

    // Members are destroyed in reverse order, so the page goes before the asker, manager,
    // preferences and hub declared above it, even when cleanup() has not run.
    tcHubFixture m_fixture;
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcConfigManagerDialogs m_dialogs;
    std::unique_ptr<tcConfigManager> m_manager;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSqConfigDlg> m_page;
};

// Order matters: the unit and hub come first, the app gets its pointers next, and the page is
// built last from an app that is already complete.
void tst_tcSqConfigDlg::init()
{
    m_fixture.Reset();
    QVERIFY(m_fixture.StartUnit(kUnit));
    m_fixture.m_hub->SetCurrentSquareId(kUnit);
    m_prefs = std::make_unique<tcTestPrefs>();
    m_manager =
        std::make_unique<tcConfigManager>(*m_fixture.m_hub, m_fixture.m_db.m_app, m_dialogs);
    m_manager->SetTransferTickMs(100);
    tcTestApp& app = m_fixture.m_db.m_app;
    // The app gets plain pointers; this class owns the preferences, the hub and the manager behind
    // them.
    app.m_prefs = &m_prefs->Prefs();
    app.m_hub = m_fixture.m_hub.get();
    app.m_configManager = m_manager.get();
    m_asker = std::make_unique<tcScriptedAsker>();
    // The transfer's progress runs as on the screen: it ends itself with the transfer.
    m_asker->m_dialogs[kProgressDialog] = [](QDialog& dialog) { return dialog.exec(); };
    m_page = std::make_unique<tcSqConfigDlg>(TestPageContext(*m_fixture.m_hub, app));
    m_page->resize(640, 520);
    // Shown, so that clicks land on the tree's rows.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    // QTest fails a test whose ignored message never arrives, so this needs a platform plugin that
    // prints the warning on show, as Qt's offscreen one does.
    m_page->show();
    m_page->RefreshFolderView();
}

// The reverse of init(): the page goes while the hub and manager it works with still exist, and
// the app lets go of the preferences before they are deleted.
void tst_tcSqConfigDlg::cleanup()
{
    m_page.reset();
    m_asker.reset();
    m_fixture.m_db.m_app.m_prefs = nullptr;
    m_manager.reset();
    m_prefs.reset();
    m_fixture.Stop();
}

QModelIndex tst_tcSqConfigDlg::WaitForEntry(const QString& path) const
{
    // The tree has no model while the working folder is missing; the cast then gives null and the
    // caller gets an invalid index.
    const auto* model = qobject_cast<const QFileSystemModel*>(Tree().model());
    if (model == nullptr)
        return {};
    QModelIndex index;
    tcHubFixture::WaitFor([&] {
        // Looked up again on each poll, since the model reads folders in the background and an
        // index taken too early stays invalid. A valid visualRect further means that the view has
        // laid the row out, so a click can hit it.
        index = model->index(path);
        return index.isValid() && Tree().visualRect(index).isValid();
    });
    return index;
}

// True only if the click made the path's row the current one, so a click that lands elsewhere
// fails the test here and not in a later check.
bool tst_tcSqConfigDlg::ClickEntry(const QString& path) const
{
    const QModelIndex index = WaitForEntry(path);
    if (!index.isValid())
        return false;
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the tree
    // itself.
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, Tree().visualRect(index).center());
    return Tree().currentIndex() == index;
}

// The unit's file lands byte for byte in "cfg_<date>_<time>_TR" of the working folder, which the
// tree then lists first, above an older backup.
void tst_tcSqConfigDlg::backupFetchesIntoANewDatedFolder()
{
    // A unit other than the usual 7, with two digits, shows that the file name pads the id to
    // four: 12 becomes "0012".
    constexpr int kTwelve = 12;
    QVERIFY(m_fixture.StartUnit(kTwelve));
    m_fixture.m_hub->SetCurrentSquareId(kTwelve);
    const tBytes onUnit = ConfigFile(kTwelve, kUnitType);
    m_fixture.m_emulator->PutFile(kTwelve, kConfigFileUnitFolder, kConfigFileUnitName, onUnit);
    const QString older = QDir(Folder()).filePath(QStringLiteral("cfg_2020-01-01_00-00-00_TR"));
    QVERIFY(QDir().mkpath(older));
    // The one Yes is for the question, which is the first box; the completion box comes after it.
    m_asker->m_boxAnswers = {QMessageBox::Yes};

    // Returns after the transfer: the progress dialog's exec() runs its event loop inside this
    // click.
    Button("pushButton_Backup").click();

    const QStringList folders = Folders(Folder());
    // The older folder made above and the new one; by name the 2020 one sorts first, so last() is
    // the new backup.
    QCOMPARE(folders.size(), 2);
    const QString name = folders.last();
    QVERIFY2(
        QRegularExpression(QStringLiteral("^cfg_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_TR$"))
            .match(name)
            .hasMatch(),
        qPrintable(name));
    QCOMPARE(m_asker->BoxTexts(),
             QStringList({kBackupQuestion.arg(name),
                          QStringLiteral("Backup Complete: %1/%2/full_trell_config_0012.dat")
                              .arg(Folder(), name)}));
    QCOMPARE(m_asker->m_boxes.value(0).title, QStringLiteral("Create Trell Backup"));
    QCOMPARE(ReadBytes(QDir(Folder()).filePath(name + "/full_trell_config_0012.dat")), onUnit);

    const QString newest = QDir(Folder()).filePath(name);
    QVERIFY(WaitForEntry(newest).isValid());
    QVERIFY(WaitForEntry(older).isValid());
    // The file system model sorts a folder that appears a moment after it lists it.
    QTRY_COMPARE(WaitForEntry(newest).row(), 0);
    // Listing the new backup selects nothing, so there is no file to restore yet.
    QVERIFY(!Button("pushButton_Restore").isEnabled());
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/config-page.png"));
}

// "(question)" marks the row where the backup question itself appears; its text holds the current
// time and can only be checked by its start. Unit 30 is never added to the hub and gets the same
// text as -1, no unit at all.
void tst_tcSqConfigDlg::backupRefused_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("answered No") << kUnit << QStringList{QStringLiteral("(question)")};
    QTest::newRow("no unit chosen") << -1 << QStringList{QStringLiteral("No trell is selected.")};
    QTest::newRow("unknown unit") << 30 << QStringList{QStringLiteral("No trell is selected.")};
    QTest::newRow("link down") << 9 << QStringList{QStringLiteral("Trell 9 is not connected.")};
}

// Nothing is made without a Yes or without the unit's link.
void tst_tcSqConfigDlg::backupRefused()
{
    QFETCH(int, current);
    QFETCH(QStringList, texts);
    // Unit 9 is announced but nothing answers on its port.
    m_fixture.m_hub->AddSquare(TestAnnouncement(9));
    m_fixture.m_hub->SetCurrentSquareId(current);
    // Unit 7 has a file ready to fetch, so in the "answered No" row only the answer can stop the
    // backup.
    m_fixture.m_emulator->PutFile(kUnit, kConfigFileUnitFolder, kConfigFileUnitName,
                                  ConfigFile(kUnit, kUnitType));

    Button("pushButton_Backup").click();

    const QStringList shown = m_asker->BoxTexts();
    // Exactly one box: after a No, neither a completion nor an error box follows.
    QCOMPARE(shown.size(), 1);
    if (texts.first() != QStringLiteral("(question)"))
        QCOMPARE(shown, texts);
    else
        QVERIFY(shown.first().startsWith(QStringLiteral("Backup folder created: cfg_")));
    // The question says "created", yet the folder must not exist unless the answer is Yes.
    QCOMPARE(Folders(Folder()), QStringList());
    // No progress dialog ran, so no transfer was started.
    QCOMPARE(m_asker->m_dialogsRun, QStringList());
}

void tst_tcSqConfigDlg::restoreChecksTheFile_data()
{
    QTest::addColumn<int>("fileUnit");
    QTest::addColumn<uint>("fileType");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    // The boxes' titles and texts; "(confirm)" the last question, naming the file.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("restored");

    // The upper half is fixed because the target is always unit 7. Chained arg() calls fill the
    // lowest marker left: arg(5) replaces %1, and the type name then replaces %2.
    const QString mismatch = QStringLiteral(
        "The trell you are restoring:\n     Trell Id: 7\n     Trell Type: Trell Router 128\n\n"
        "The selected file to restore from:\n     Trell Id: %1\n     Trell Type: %2\n\n"
        "This is not a match!\n\nDo you still wish to restore?");
    // Stands in for the last question, whose path is known only once the test has its working
    // folder.
    const QString confirm = QStringLiteral("(confirm)");
    using Answers = QList<QMessageBox::StandardButton>;
    QTest::newRow("own file, Yes")
        << kUnit << kUnitType << false << Answers{QMessageBox::Yes} << QStringList{confirm} << true;
    QTest::newRow("own file, No") << kUnit << kUnitType << false << Answers{}
                                  << QStringList{confirm} << false;
    QTest::newRow("unit 5's file, No")
        << 5 << kUnitType << false << Answers{}
        << QStringList{mismatch.arg(5).arg("Trell Router 128")} << false;
    // Two questions, two answers: the first Yes accepts the mismatch, the second confirms the
    // file. The row above stops at the first.
    QTest::newRow("unit 5's file, Yes twice")
        << 5 << kUnitType << false << Answers{QMessageBox::Yes, QMessageBox::Yes}
        << QStringList{mismatch.arg(5).arg("Trell Router 128"), confirm} << true;
    // The id matches and only the type differs, so either difference alone must raise the
    // question.
    QTest::newRow("another type") << kUnit << kOtherType << false << Answers{}
                                  << QStringList{mismatch.arg(7).arg("Trell A16")} << false;
    // The Yes is there to show that no answer gets a damaged file restored.
    QTest::newRow("damaged") << kUnit << kUnitType << true << Answers{QMessageBox::Yes}
                             << QStringList{QStringLiteral("Not a valid file.")} << false;
}

void tst_tcSqConfigDlg::restoreChecksTheFile()
{
    QFETCH(int, fileUnit);
    QFETCH(uint, fileType);
    QFETCH(bool, damaged);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, restored);

    // "damaged" flips the lowest bit of the last byte, in the payload: for unit 7 it turns 0x07
    // into 0x06 and leaves the identity as it was.
    tBytes file = ConfigFile(fileUnit, fileType);
    if (damaged)
        file.back() ^= 0x01;
    // The name says 0005 in every row, even for unit 7's own file, which must raise no mismatch:
    // the check goes by the file's contents, not its name.
    const QString path = QDir(Folder()).filePath(QStringLiteral("full_trell_config_0005.dat"));
    QVERIFY(WriteBytes(path, file));
    // Three bytes that no row's file equals, so the final comparison tells a kept file from a
    // replaced one.
    const tBytes before = {1, 2, 3};
    m_fixture.m_emulator->PutFile(kUnit, kConfigFileUnitFolder, kConfigFileUnitName, before);
    QVERIFY(ClickEntry(path));
    m_asker->m_boxAnswers = answers;

    Button("pushButton_Restore").click();

    texts.replaceInStrings(
        QStringLiteral("(confirm)"),
        QStringLiteral("Are you sure you wish to restore this file to the trell:\n\n") + path);
    // A restore ends with one more box, the success message. It is checked by title and taken off,
    // so that what remains compares with the row's questions.
    QStringList shown = m_asker->BoxTexts();
    if (restored) {
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Restore Success"));
        shown.removeLast();
    }
    QCOMPARE(shown, texts);
    QCOMPARE(m_asker->m_boxes.value(0).title, QStringLiteral("Restore"));
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, kConfigFileUnitFolder, kConfigFileUnitName, stored));
    QCOMPARE(stored, restored ? file : before);
}

// The tree lists no FIFO, but the chosen file's name can stand for one by the time Restore is
// pressed: refused at once with a box naming it, and the unit keeps its file.
void tst_tcSqConfigDlg::restoreRefusesAFifoAtOnce()
{
    const QString path = QDir(Folder()).filePath(QStringLiteral("full_trell_config_0007.dat"));
    QVERIFY(WriteBytes(path, ConfigFile(kUnit, kUnitType)));
    const tBytes before = {1, 2, 3};
    m_fixture.m_emulator->PutFile(kUnit, kConfigFileUnitFolder, kConfigFileUnitName, before);
    QVERIFY(ClickEntry(path));
    // The swap comes after the click, as the row can only be chosen while a plain file stands
    // there.
    QVERIFY(QFile::remove(path));
    // An ordinary open of a FIFO for reading waits for a writer, and here none comes, so a page
    // that simply opened the path would hang inside click().
    const tcWriterlessFifo fifo(path);
    QVERIFY(fifo.IsMade());
    // Should a question appear after all, this Yes would let the restore go on, and the checks
    // below would show it.
    m_asker->m_boxAnswers = {QMessageBox::Yes};

    Button("pushButton_Restore").click();

    QVERIFY(!fifo.Released());
    QCOMPARE(m_asker->BoxTexts(), QStringList{NotPlainFileText(path)});
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Restore"));
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, kConfigFileUnitFolder, kConfigFileUnitName, stored));
    QCOMPARE(stored, before);
}

// "..." changes the working and the stored folder, "Default" the working one only; Default is
// enabled exactly while the working folder is not the default one.
void tst_tcSqConfigDlg::workingFolderButtons()
{
    tcPrefManager& prefs = m_prefs->Prefs();
    const QString standard = prefs.GetDefaultConfigFolder();
    QCOMPARE(Folder(), standard);
    QVERIFY(!Button("pushButton_CfgDefault").isEnabled());

    QTemporaryDir other;
    // Cancelled first: nothing changes.
    Button("pushButton_CfgFolder").click();
    // With no file scripted the asker acts as a cancelled chooser.
    QCOMPARE(Folder(), standard);
    m_asker->m_files = QStringList{other.path()};
    Button("pushButton_CfgFolder").click();
    QCOMPARE(m_asker->m_fileCaptions,
             QStringList({QStringLiteral("Choose a configuration folder"),
                          QStringLiteral("Choose a configuration folder")}));
    // Both choosers opened at the default folder, the second too, because the cancel had changed
    // nothing.
    QCOMPARE(m_asker->m_fileFolders, QStringList({standard, standard}));
    QCOMPARE(Folder(), other.path());
    QCOMPARE(Child<QLineEdit>(*m_page, "lineEdit_CfgFolder")->toolTip(), other.path());
    QCOMPARE(prefs.GetConfigFolder(), other.path());
    QVERIFY(Button("pushButton_CfgDefault").isEnabled());
    QVERIFY(WriteBytes(other.filePath("x.dat"), {1}));
    QVERIFY(WaitForEntry(other.filePath("x.dat")).isValid());

    Button("pushButton_CfgDefault").click();
    QCOMPARE(Folder(), standard);
    QVERIFY(!Button("pushButton_CfgDefault").isEnabled());
    // The stored folder stays the chosen one, although the page now works in the default.
    QCOMPARE(prefs.GetConfigFolder(), other.path());
    QCOMPARE(Tree().rootIndex().data(QFileSystemModel::FilePathRole).toString(), standard);
}

// A file enables Restore, a folder and every refresh disable it; a working folder that is gone
// shows nothing rather than the disk around it.
void tst_tcSqConfigDlg::treeButtonsAndMissingFolder()
{
    const QString folder = QDir(Folder()).filePath(QStringLiteral("cfg_a_TR"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(Folder()).filePath(QStringLiteral("a.dat"));
    QVERIFY(WriteBytes(file, {1}));
    QVERIFY(!Button("pushButton_Restore").isEnabled());
    QVERIFY(ClickEntry(file));
    QVERIFY(Button("pushButton_Restore").isEnabled());
    QVERIFY(ClickEntry(folder));
    QVERIFY(!Button("pushButton_Restore").isEnabled());
    // Chosen again so that Restore is enabled and the refresh has something to disable.
    QVERIFY(ClickEntry(file));
    m_page->RefreshFolderView();
    QVERIFY(!Button("pushButton_Restore").isEnabled());
    // Only column 0, the name, stays visible.
    for (int column = 1; column < Tree().model()->columnCount(); ++column)
        QVERIFY(Tree().isColumnHidden(column));

    // Made and removed at once, which gives a path that surely existed and is now gone.
    QTemporaryDir gone;
    const QString missing = gone.path();
    QVERIFY(gone.remove());
    m_asker->m_files = QStringList{missing};
    Button("pushButton_CfgFolder").click();
    QCOMPARE(Tree().model(), nullptr);
    // Nothing to act on: no box, no question.
    Button("pushButton_Restore").click();
    QMenu menu;
    // The actions are triggered directly, as showing the menu would wait for a person.
    m_page->FillRestoreContextMenu(menu);
    for (QAction* action : menu.actions())
        action->trigger();
    QCOMPARE(m_asker->m_boxes.size(), 0);

    m_asker->m_files = QStringList{m_prefs->Prefs().GetDefaultConfigFolder()};
    Button("pushButton_CfgFolder").click();
    QVERIFY(WaitForEntry(file).isValid());
    // The tree has a new model after having none, so the columns must have been hidden again.
    QVERIFY(Tree().isColumnHidden(1));
}

// Rename acts on folders only; Remove asks, then removes a file or a folder and its files.
void tst_tcSqConfigDlg::menuActsOnTheCurrentEntry()
{
    const QString folder = QDir(Folder()).filePath(QStringLiteral("cfg_a_TR"));
    QVERIFY(QDir().mkpath(folder));
    // A file inside, so that Remove has to delete a folder that is not empty.
    QVERIFY(WriteBytes(folder + "/full_trell_config_0007.dat", {1}));
    const QString file = QDir(Folder()).filePath(QStringLiteral("loose.dat"));
    QVERIFY(WriteBytes(file, {1}));
    // Plays the operator: types the new name and accepts without running the dialog. The cast
    // relies on the rename dialog being a QInputDialog.
    m_asker->m_dialogs[QStringLiteral("RenameFolderDialog")] = [](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("cfg_b_TR"));
        return int(QDialog::Accepted);
    };
    // Filled once, before anything is chosen. The same two actions then serve the file, the folder
    // and the renamed folder, so each must look up the current entry when triggered.
    QMenu menu;
    m_page->FillRestoreContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("Rename"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Remove"));

    QVERIFY(ClickEntry(file));
    actions[0]->trigger();
    // Rename on a file opens no dialog.
    QCOMPARE(m_asker->m_dialogsRun, QStringList());
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    actions[1]->trigger();
    QVERIFY(!QFile::exists(file));

    QVERIFY(ClickEntry(folder));
    actions[0]->trigger();
    QCOMPARE(m_asker->m_dialogsRun, QStringList{QStringLiteral("RenameFolderDialog")});
    QCOMPARE(Folders(Folder()), QStringList{QStringLiteral("cfg_b_TR")});
    const QString renamed = QDir(Folder()).filePath(QStringLiteral("cfg_b_TR"));
    // The entry is clicked under its new name, so Remove acts on the renamed folder.
    QVERIFY(ClickEntry(renamed));
    // No, the default, keeps it.
    actions[1]->trigger();
    // The earlier Yes was used up by the file's removal, so this question had no scripted answer.
    QVERIFY(QFileInfo(renamed).isDir());
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    actions[1]->trigger();
    QCOMPARE(Folders(Folder()), QStringList());
}

// Supplies main() with a QApplication, which the widgets need. The .moc include belongs here
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_tcSqConfigDlg)
#include "tst_tcSqConfigDlg.moc"
