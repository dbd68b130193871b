// The system Config Manager page over units the test names, with no link and no network: the unit
// tree and its check rule, the folder buttons and menu, the questions of backup and restore, the
// lines the progress dialog is given and the files it is pointed at, the crosspoint buttons'
// visibility, and a picture for a person to look at.
#include "gui/settings/tcSysConfigDlg.h"

#include "gui/comm/tcSquareManager.h"
#include "gui/config/dialogs/tcConfigManagerDialogs.h"
#include "gui/config/tcConfigManager.h"
#include "gui/db/tcDbController.h"
#include "tests/support/FileBytes.h"
#include "tests/support/tcBackRestRun.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString kProgress = QStringLiteral("tcSysBackRestAllTrells");
const char* const kSectionBoxes[] = {"checkBox_RestoreSalvos",        "checkBox_RestoreLIOProps",
                                     "checkBox_RestoreAssocConnects", "checkBox_RestoreClock",
                                     "checkBox_RestoreDate",          "checkBox_RestoreSNMPInfo",
                                     "checkBox_RestoreDispSettings",  "checkBox_RestoreFPPasscode"};
const char* const kSectionLines[] = {"Salvos",
                                     "LIO Properties",
                                     "Associated Connections",
                                     "Clock Master Settings",
                                     "Date and Time Settings",
                                     "SNMP Info Settings",
                                     "Trell Display Settings",
                                     "Front Panel Passcode"};

} // namespace

class tst_tcSysConfigDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
        // The hub's complaints that the system master has no link: the fixture has none.
        QLoggingCategory::setFilterRules(QStringLiteral("k7.comm.warning=false"));
    }
    void cleanupTestCase() { m_limitsDropped.reset(); }
    void init();
    void cleanup();

    void unitTreeAndCheckRule();
    void folderButtons();
    void folderMenuAndRestoreNeedAFolder();
    void backupWritesTheSystemFileFirst();
    void backupAnsweredNoMakesNothing();
    void restoreLines_data();
    void restoreLines();
    void unitFilesAreNamedByPaddedId();
    void crosspointButtons_data();
    void crosspointButtons();

private:
    // Makes the page anew, as the window's factory does, and shows it.
    void MakePage();
    // The progress dialog the page hands over runs to its end; m_shown keeps what it showed.
    void ExpectProgress();
    QTreeView& Folders() const { return *Child<QTreeView>(*m_page, "treeView_Restore"); }
    QTreeWidget& Units() const { return *Child<QTreeWidget>(*m_page, "treeWidget_RestoreSquares"); }
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }
    QString Folder() const { return Child<QLineEdit>(*m_page, "lineEdit_CfgFolder")->text(); }
    // The folder tree's current entry becomes `path` once the model has read it.
    bool SetCurrentEntry(const QString& path) const;
    // The units' check boxes, the root first.
    QList<Qt::CheckState> Checks() const;
    void Click(QTreeWidgetItem* item, Qt::CheckState state);

    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcTestApp m_app;
    tcFakeHubReader m_units;
    tcSystemState m_system;
    std::unique_ptr<tcSquareManager> m_hub;
    tcConfigManagerDialogs m_dialogs;
    std::unique_ptr<tcConfigManager> m_manager;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysConfigDlg> m_page;
    tcBackRestShown m_shown;
};

void tst_tcSysConfigDlg::init()
{
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app.m_prefs = &m_prefs->Prefs();
    m_units = tcFakeHubReader();
    // Announced units without a link: the progress dialog checks each and moves nothing.
    m_units.AddUnit(TestAnnouncement(5), 0);
    m_units.AddUnit(TestAnnouncement(7), 0);
    m_prefs->Prefs().m_trellColors[5] = QColor(Qt::darkGreen);
    m_system = tcSystemState();
    m_hub = std::make_unique<tcSquareManager>(m_system, tcDbController::GetInstance());
    // A system master the hub has no link to: what a restore sends it goes nowhere.
    m_hub->SetRouteMasterId(5);
    m_manager = std::make_unique<tcConfigManager>(*m_hub, m_app, m_dialogs);
    m_app.m_configManager = m_manager.get();
    m_asker = std::make_unique<tcScriptedAsker>();
    QVERIFY(QDir().mkpath(m_prefs->Prefs().GetConfigFolder()));
    MakePage();
}

void tst_tcSysConfigDlg::MakePage()
{
    tcPageContext context = TestPageContext(m_units, m_app);
    context.hub = m_hub.get();
    m_page = std::make_unique<tcSysConfigDlg>(context);
    m_page->resize(1042, 787);
    m_page->show();
    m_page->RefreshTrellTree();
}

void tst_tcSysConfigDlg::cleanup()
{
    m_page.reset();
    m_asker.reset();
    m_app.m_configManager = nullptr;
    m_manager.reset();
    m_hub.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

void tst_tcSysConfigDlg::ExpectProgress()
{
    m_shown = tcBackRestShown();
    m_asker->m_dialogs[kProgress] = [this](QDialog& dialog) {
        return RunBackRestToTheEnd(dialog, m_shown, 5000);
    };
}

bool tst_tcSysConfigDlg::SetCurrentEntry(const QString& path) const
{
    QTreeView& tree = Folders();
    const auto* model = qobject_cast<const QFileSystemModel*>(tree.model());
    if (model == nullptr)
        return false;
    QModelIndex index;
    const bool shown = QTest::qWaitFor([&] {
        index = model->index(path);
        return index.isValid() && tree.visualRect(index).isValid();
    });
    if (shown)
        tree.setCurrentIndex(index);
    return shown && tree.currentIndex() == index;
}

QList<Qt::CheckState> tst_tcSysConfigDlg::Checks() const
{
    QList<Qt::CheckState> states;
    const QTreeWidgetItem* root = Units().topLevelItem(0);
    states << root->checkState(0);
    for (int i = 0; i < root->childCount(); ++i)
        states << root->child(i)->checkState(0);
    return states;
}

// As the operator's click on the item's check box: the box changes, then the click is handled.
void tst_tcSysConfigDlg::Click(QTreeWidgetItem* item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    emit Units().itemClicked(item, 0);
}

// One checked root, "Trells", over the hub's units in its order, each in its colour when it has
// one; a unit sets the root, the root sets the units, and a refresh checks everything again.
void tst_tcSysConfigDlg::unitTreeAndCheckRule()
{
    QTreeWidget& tree = Units();
    QVERIFY(tree.isHeaderHidden());
    QVERIFY(tree.isColumnHidden(1));
    QVERIFY(!tree.rootIsDecorated());
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Trells"));
    QCOMPARE(root->data(0, Qt::UserRole).toInt(), -1);
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 2);
    QTreeWidgetItem* five = root->child(0);
    QTreeWidgetItem* seven = root->child(1);
    QCOMPARE(five->text(0), QStringLiteral("Unit 5"));
    QCOMPARE(five->data(0, Qt::UserRole).toInt(), 5);
    QCOMPARE(five->text(1), QStringLiteral("5"));
    QCOMPARE(five->foreground(0).color(), QColor(Qt::darkGreen));
    QCOMPARE(seven->text(0), QStringLiteral("Unit 7"));
    // The preferences hold black for every id up to 255 without a colour of its own.
    QCOMPARE(seven->foreground(0).color(), QColor(Qt::black));
    using States = QList<Qt::CheckState>;
    QCOMPARE(Checks(), (States{Qt::Checked, Qt::Checked, Qt::Checked}));

    Click(seven, Qt::Unchecked);
    QCOMPARE(Checks(), (States{Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked}));
    Click(five, Qt::Unchecked);
    QCOMPARE(Checks(), (States{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
    Click(seven, Qt::Checked);
    QCOMPARE(Checks(), (States{Qt::PartiallyChecked, Qt::Unchecked, Qt::Checked}));
    Click(five, Qt::Checked);
    QCOMPARE(Checks(), (States{Qt::Checked, Qt::Checked, Qt::Checked}));
    Click(root, Qt::Unchecked);
    QCOMPARE(Checks(), (States{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
    Click(five, Qt::Checked);
    // From partially checked the root's box turns checked, and the units with it.
    Click(root, Qt::Checked);
    QCOMPARE(Checks(), (States{Qt::Checked, Qt::Checked, Qt::Checked}));
    m_page->SignalItemClicked(nullptr, 0);

    Click(seven, Qt::Unchecked);
    m_units.AddUnit(9);
    m_page->RefreshTrellTree();
    QCOMPARE(Checks(), (States{Qt::Checked, Qt::Checked, Qt::Checked, Qt::Checked}));
    QCOMPARE(Units().topLevelItem(0)->child(2)->text(0), QStringLiteral("Unit 9"));
}

// "..." and "Default" change both the folder line and the stored folder; Default is enabled
// exactly while the line names another folder than the default one.
void tst_tcSysConfigDlg::folderButtons()
{
    tcPrefManager& prefs = m_prefs->Prefs();
    const QString standard = prefs.GetDefaultConfigFolder();
    QCOMPARE(Folder(), standard);
    QVERIFY(!Button("pushButton_CfgDefault").isEnabled());
    QVERIFY(Child<QLineEdit>(*m_page, "lineEdit_CfgFolder")->isReadOnly());

    QTemporaryDir other;
    Button("pushButton_CfgFolder").click();
    QCOMPARE(Folder(), standard);
    m_asker->m_files = QStringList{other.path()};
    Button("pushButton_CfgFolder").click();
    QCOMPARE(m_asker->m_fileCaptions.value(1), QStringLiteral("Choose a configuration folder"));
    QCOMPARE(m_asker->m_fileFolders.value(1), standard);
    QCOMPARE(Folder(), other.path());
    QCOMPARE(Child<QLineEdit>(*m_page, "lineEdit_CfgFolder")->toolTip(), other.path());
    QCOMPARE(prefs.GetConfigFolder(), other.path());
    QVERIFY(Button("pushButton_CfgDefault").isEnabled());
    QCOMPARE(Folders().rootIndex().data(QFileSystemModel::FilePathRole).toString(), other.path());

    Button("pushButton_CfgDefault").click();
    QCOMPARE(Folder(), standard);
    QCOMPARE(prefs.GetConfigFolder(), standard);
    QVERIFY(!Button("pushButton_CfgDefault").isEnabled());
    QCOMPARE(Folders().rootIndex().data(QFileSystemModel::FilePathRole).toString(), standard);
}

// Rename on a file does nothing; Restore on a file asks for a folder, and without an entry does
// nothing at all.
void tst_tcSysConfigDlg::folderMenuAndRestoreNeedAFolder()
{
    const QString file = QDir(Folder()).filePath(QStringLiteral("loose.dat"));
    QVERIFY(WriteBytes(file, "x"));
    m_page->RefreshFolderView();
    Button("pushButton_Restore").click();
    QCOMPARE(m_asker->m_boxes.size(), 0);

    QVERIFY(SetCurrentEntry(file));
    QMenu menu;
    m_page->FillRestoreContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("Rename"));
    actions[0]->trigger();
    QCOMPARE(m_asker->m_dialogsRun, QStringList());
    QCOMPARE(m_asker->m_boxes.size(), 0);
    QVERIFY(QFile::exists(file));

    Button("pushButton_Restore").click();
    QCOMPARE(m_asker->BoxTexts(),
             QStringList{QStringLiteral("Please select a folder to restore.")});
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Restore"));
    QCOMPARE(int(m_asker->LastBox().kind), int(tcAsker::teBox::Warning));
    QCOMPARE(m_asker->m_dialogsRun, QStringList());
}

// Yes makes "cfg_<date>_<time>_SYS" (0700) with the system file (0600) before the progress dialog
// runs, which gets the system lines and every unit the hub holds, linked or not.
void tst_tcSysConfigDlg::backupWritesTheSystemFileFirst()
{
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    QString systemFile;
    bool writtenBefore = false;
    ExpectProgress();
    const auto record = m_asker->m_dialogs[kProgress];
    m_asker->m_dialogs[kProgress] = [&](QDialog& dialog) {
        const QStringList made =
            QDir(Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        systemFile = QDir(Folder()).filePath(made.value(0) + "/full_system_config.dat");
        writtenBefore = made.size() == 1 && QFile::exists(systemFile);
        return record(dialog);
    };

    Button("pushButton_Backup").click();

    const QStringList made = QDir(Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    QVERIFY2(
        QRegularExpression(QStringLiteral("^cfg_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_SYS$"))
            .match(made.first())
            .hasMatch(),
        qPrintable(made.first()));
    QCOMPARE(m_asker->BoxTexts(),
             QStringList{QStringLiteral("Backup folder created: %1\nAre you sure you wish to "
                                        "backup the system?")
                             .arg(made.first())});
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Create System Backup"));
    QVERIFY(writtenBefore);
    QCOMPARE(Mode(QDir(Folder()).filePath(made.first())), 0700);
    QCOMPARE(Mode(systemFile), 0600);
    QCOMPARE(m_shown.title, QStringLiteral("Backup progress"));
    QStringList expected{QStringLiteral("System settings backup")};
    for (const char* section : kSectionLines)
        expected << QStringLiteral("\t%1:  Success").arg(QLatin1String(section));
    expected << QStringLiteral("Trell backup")
             << QStringLiteral("\tUnit 5: Backup Failed - trell not connected")
             << QStringLiteral("\tUnit 7: Backup Failed - trell not connected");
    QCOMPARE(m_shown.lines, expected);
}

void tst_tcSysConfigDlg::backupAnsweredNoMakesNothing()
{
    Button("pushButton_Backup").click();
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(QDir(Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(m_asker->m_dialogsRun, QStringList());
}

void tst_tcSysConfigDlg::restoreLines_data()
{
    // Which section boxes are ticked, as eight characters '1' or '0' in the boxes' line order.
    QTest::addColumn<QString>("sections");
    QTest::addColumn<bool>("fileReads");
    // Units unticked, by their place under the root.
    QTest::addColumn<QList<int>>("unticked");
    QTest::addColumn<QStringList>("unitLines");
    QTest::newRow("everything") << "11111111" << true << QList<int>{}
                                << QStringList{"Trell restore"};
    QTest::newRow("no section, no unit")
        << "00000000" << true << QList<int>{0, 1}
        << QStringList{"Trell restore", "\tUnit 5: Restore skipped", "\tUnit 7: Restore skipped"};
    QTest::newRow("some sections, the file unreadable")
        << "10100001" << false << QList<int>{1}
        << QStringList{"Trell restore", "\tUnit 7: Restore skipped"};
}

// The system lines name each section with the file's result, or "Skipped" when unticked; the
// unit lines list the unticked units as skipped, and the dialog restores the others.
void tst_tcSysConfigDlg::restoreLines()
{
    QFETCH(QString, sections);
    QFETCH(bool, fileReads);
    QFETCH(QList<int>, unticked);
    QFETCH(QStringList, unitLines);

    const QString folder = QDir(Folder()).filePath(QStringLiteral("cfg_2026-01-02_03-04-05_SYS"));
    QVERIFY(QDir().mkpath(folder));
    if (fileReads)
        QVERIFY(m_manager->SaveSystemConfig(folder + "/full_system_config.dat"));
    else
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^System restore: cannot open"));
    m_page->RefreshTrellTree();
    for (int i = 0; i < 8; ++i)
        Child<QCheckBox>(*m_page, kSectionBoxes[i])->setChecked(sections[i] == QLatin1Char('1'));
    QTreeWidgetItem* root = Units().topLevelItem(0);
    for (int place : unticked)
        Click(root->child(place), Qt::Unchecked);
    QVERIFY(SetCurrentEntry(folder));
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    ExpectProgress();

    Button("pushButton_Restore").click();

    QCOMPARE(m_asker->BoxTexts(),
             QStringList{QStringLiteral("Do you wish to restore the entire system based on the\n"
                                        "current settings and the contents of this folder?")});
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Restore"));
    QCOMPARE(m_shown.title, QStringLiteral("Restore progress"));
    QStringList expected{QStringLiteral("System settings restore")};
    for (int i = 0; i < 8; ++i) {
        const QString word = sections[i] == QLatin1Char('0') ? QStringLiteral("Skipped")
                             : fileReads                     ? QStringLiteral("Success")
                                                             : QStringLiteral("Failed");
        expected << QStringLiteral("\t   %1:  %2").arg(QLatin1String(kSectionLines[i]), word);
    }
    expected << unitLines;
    // The dialog adds the ticked units' results after the page's lines.
    for (int place = 0; place < 2; ++place) {
        if (!unticked.contains(place))
            expected << QStringLiteral("\tUnit %1: Restore Failed - backup does not exist")
                            .arg(place == 0 ? 5 : 7);
    }
    QCOMPARE(m_shown.lines, expected);
}

// Ids are padded to four digits, never cut: the dialog finds "full_trell_config_0007.dat" and
// "full_trell_config_12345.dat" (the units have no link) and misses unit 9's "…_009.dat".
void tst_tcSysConfigDlg::unitFilesAreNamedByPaddedId()
{
    m_units.RemoveUnit(5);
    for (int id : {9, 12345})
        m_units.AddUnit(TestAnnouncement(id), 0);
    m_page->RefreshTrellTree();
    const QString folder = QDir(Folder()).filePath(QStringLiteral("cfg_ids_SYS"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name :
         {"full_trell_config_0007.dat", "full_trell_config_009.dat", "full_trell_config_12345.dat"})
        QVERIFY(WriteBytes(QDir(folder).filePath(QLatin1String(name)), "x"));
    QVERIFY(SetCurrentEntry(folder));
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    ExpectProgress();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^System restore: cannot open"));

    Button("pushButton_Restore").click();

    QCOMPARE(m_shown.lines.mid(9),
             (QStringList{"Trell restore", "\tUnit 7: Restore Failed - trell not connected",
                          "\tUnit 9: Restore Failed - backup does not exist",
                          "\tUnit 12345: Restore Failed - trell not connected"}));
    QCOMPARE(m_shown.step, QStringLiteral("Restore Complete"));
}

void tst_tcSysConfigDlg::crosspointButtons_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("restoreButton");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("restore");
    QTest::newRow("defaults") << false << true << true << false << true;
    QTest::newRow("advanced controls") << true << true << true << true << true;
    QTest::newRow("advanced, restore off") << true << false << true << true << false;
    QTest::newRow("neither") << false << false << false << false << false;
}

// The Save button follows the advanced controls, Restore its own preference; the group shows
// while either does.
void tst_tcSysConfigDlg::crosspointButtons()
{
    QFETCH(bool, advanced);
    QFETCH(bool, restoreButton);
    QFETCH(bool, group);
    QFETCH(bool, save);
    QFETCH(bool, restore);
    m_prefs->Prefs().m_advancedControls = advanced;
    m_prefs->Prefs().m_sysCfgXpRestoreBtn = restoreButton;
    // The other flag of the settings store is not the page's.
    m_prefs->Prefs().m_sysCfgXpSaveBtn = !advanced;
    // Two backups for the picture, there before the page reads its folder.
    const QDir folder(m_prefs->Prefs().GetConfigFolder());
    const QString older = folder.filePath(QStringLiteral("cfg_2026-12-16_09-30-00_SYS"));
    const QString newer = folder.filePath(QStringLiteral("cfg_2026-12-16_10-45-12_SYS"));
    QVERIFY(QDir().mkpath(older) && QDir().mkpath(newer));
    MakePage();
    QCOMPARE(Child<QGroupBox>(*m_page, "groupBox_Crosspoint")->isVisible(), group);
    QCOMPARE(Button("pushButton_cfgCrosspointSave").isVisibleTo(m_page.get()), save);
    QCOMPARE(Button("pushButton_cfgCrosspointRestore").isVisibleTo(m_page.get()), restore);
    if (!advanced || !restoreButton)
        return;
    for (const char* box : kSectionBoxes)
        QVERIFY(Child<QCheckBox>(*m_page, box)->isChecked());
    QCOMPARE(m_page->windowTitle(), QStringLiteral("tcSysConfigDlg"));
    QCOMPARE(Child<QCheckBox>(*m_page, "checkBox_RestoreDate")->text(),
             QStringLiteral("Date and Time Settings"));
    QCOMPARE(Child<QCheckBox>(*m_page, "checkBox_RestoreAssocConnects")->text(),
             QStringLiteral("Associated Connections"));
    // The newest first; the older one chosen, and a unit unticked.
    QVERIFY(SetCurrentEntry(newer));
    QVERIFY(SetCurrentEntry(older));
    QCOMPARE(Folders().currentIndex().row(), 1);
    Click(Units().topLevelItem(0)->child(1), Qt::Unchecked);
    QApplication::processEvents();
    QCOMPARE(Folders().currentIndex().data().toString(), QFileInfo(older).fileName());
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/sys-config-page.png"));
}

QTEST_MAIN(tst_tcSysConfigDlg)
#include "tst_tcSysConfigDlg.moc"
