// The system Config Manager page over a hub linked to emulated units: a full backup fetches every
// linked unit's configuration file byte for byte into the new dated folder beside the system file,
// and a full restore of that folder sends the chosen system sections to the route master before
// any unit's file, then each ticked unit its own file.
#include "gui/settings/tcSysConfigDlg.h"

#include "common/core/ConfigFileIdentity.h"
#include "gui/config/dialogs/tcConfigManagerDialogs.h"
#include "gui/config/tcConfigManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcBackRestRun.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using tBytes = std::vector<uint8_t>;

constexpr int kRouteMaster = 3;
// This unit is announced to the hub but never started, so it stands in the page's list without a
// link.
constexpr int kNotLinked = 7;
const QString kProgress = QStringLiteral("tcSysBackRestAllTrells");

// Length and fill both depend on the unit, so a file delivered to the wrong unit cannot compare
// equal. Unit 5 gets 2505 payload bytes of 0x05, unit 9 gets 2509 of 0x09.
tBytes ConfigFile(int unit, uint8_t fill)
{
    tcIddK7Gui::tcConfigFileInfo identity;
    identity.blockKind = 1;
    identity.unitId = uint16_t(unit);
    identity.info.unitType = 14;
    // Several blocks of the transfer, the last one short.
    return MakeConfigFile(identity, tBytes(2500 + size_t(unit), fill));
}

// Reads the configuration file the emulated unit holds now, straight from the emulator and not
// over the link. The result of File() is dropped on purpose; callers compare the bytes.
tBytes OnUnit(tcUnitEmulator& emulator, int unit)
{
    tBytes bytes;
    static_cast<void>(emulator.File(unit, kConfigFileUnitFolder, kConfigFileUnitName, bytes));
    return bytes;
}

} // namespace

class tst_SysConfigPageUnits : public QObject
{
    Q_OBJECT

private slots:
    // The limits are dropped before the fixture opens and put back only after it has closed.
    void initTestCase()
    {
        m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
        QVERIFY(m_fixture.Open());
    }
    void cleanupTestCase()
    {
        m_fixture.Close();
        m_limitsDropped.reset();
    }
    void init();
    void cleanup();

    void backupThenRestoreWithAUnitUnticked();

private:
    // The unit part of what the progress dialog showed: its heading, then each line.
    QStringList UnitLines() const;
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }
    QString Folder() const { return m_prefs->Prefs().GetConfigFolder(); }

    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    tcHubFixture m_fixture;
    std::unique_ptr<tcTestPrefs> m_prefs;
    // Shared by every manager that init() makes, so it outlives each of them.
    tcConfigManagerDialogs m_dialogs;
    std::unique_ptr<tcConfigManager> m_manager;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysConfigDlg> m_page;
    tcBackRestShown m_shown;
};

void tst_SysConfigPageUnits::init()
{
    // Builds from the bottom up: units and hub, preferences, manager, asker, then the page, which
    // takes the others through its context.
    m_fixture.Reset();
    for (int unit : {kRouteMaster, 5, 9}) {
        QVERIFY(m_fixture.StartUnit(unit));
        m_fixture.m_emulator->PutFile(unit, kConfigFileUnitFolder, kConfigFileUnitName,
                                      ConfigFile(unit, uint8_t(unit)));
    }
    // Announced, but nothing answers on its port.
    m_fixture.m_hub->AddSquare(TestAnnouncement(kNotLinked));
    m_fixture.m_hub->SetRouteMasterId(kRouteMaster);
    m_prefs = std::make_unique<tcTestPrefs>();
    // The folder must exist before a backup can make its dated folder in it; mkpath() also
    // succeeds when it is already there.
    QVERIFY(QDir().mkpath(Folder()));
    tcTestApp& app = m_fixture.m_db.m_app;
    app.m_prefs = &m_prefs->Prefs();
    app.m_hub = m_fixture.m_hub.get();
    m_manager = std::make_unique<tcConfigManager>(*m_fixture.m_hub, app, m_dialogs);
    app.m_configManager = m_manager.get();
    m_asker = std::make_unique<tcScriptedAsker>();
    // Runs while the page's progress dialog is open and records what it showed in m_shown. The
    // test relies on each run filling m_shown anew, as it reads the restore's lines from the same
    // position as the backup's.
    m_asker->m_dialogs[kProgress] = [this](QDialog& dialog) {
        return RunBackRestToTheEnd(dialog, m_shown, tcHubFixture::kWaitMs);
    };
    tcPageContext context = TestPageContext(*m_fixture.m_hub, app);
    context.hub = m_fixture.m_hub.get();
    m_page = std::make_unique<tcSysConfigDlg>(context);
    // The page is never shown in this test, so the unit tree is filled by a direct call.
    m_page->RefreshTrellTree();
}

void tst_SysConfigPageUnits::cleanup()
{
    // Takes down in the reverse order of init(). The app's pointers to the manager and the
    // preferences are cleared before the objects go, so nothing can reach them through the app
    // afterwards.
    m_page.reset();
    m_asker.reset();
    m_fixture.m_db.m_app.m_configManager = nullptr;
    m_manager.reset();
    m_fixture.m_db.m_app.m_prefs = nullptr;
    m_prefs.reset();
    m_fixture.Stop();
}

QStringList tst_SysConfigPageUnits::UnitLines() const
{
    // Nine system lines come first and are left out; the tenth is the unit heading. Tabs are
    // removed so that the expected lists can be written as plain text.
    QStringList lines = m_shown.lines.mid(9);
    lines.replaceInStrings(QStringLiteral("\t"), QString());
    return lines;
}

void tst_SysConfigPageUnits::backupThenRestoreWithAUnitUnticked()
{
    // The question comes up during the click below, so the answer is set beforehand.
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    Button("pushButton_Backup").click();

    const QStringList made = QDir(Folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    const QString folder = QDir(Folder()).filePath(made.first());
    QVERIFY(made.first().endsWith(QStringLiteral("_SYS")));
    // Units are handled in order of id, and the failure of unit 7 does not keep unit 9 from being
    // backed up.
    QCOMPARE(
        UnitLines(),
        (QStringList{"Trell backup", "Unit 3: Backup Success", "Unit 5: Backup Success",
                     "Unit 7: Backup Failed - trell not connected", "Unit 9: Backup Success"}));
    // The bar ends full although one unit failed, so a unit without a link counts as dealt with.
    QCOMPARE(m_shown.bar, QStringLiteral("400 of 400"));
    // No file is left behind for unit 7; the restore below depends on that for its "does not
    // exist" line.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"full_system_config.dat", "full_trell_config_0003.dat",
                          "full_trell_config_0005.dat", "full_trell_config_0009.dat"}));
    for (int unit : {kRouteMaster, 5, 9})
        QCOMPARE(ReadBytes(folder + tcConfigManager::UnitFileSuffix(unit)),
                 OnUnit(*m_fixture.m_emulator, unit));

    // The units' files change; unit 9 and the salvos are left out of the restore.
    for (int unit : {kRouteMaster, 5, 9})
        m_fixture.m_emulator->PutFile(unit, kConfigFileUnitFolder, kConfigFileUnitName,
                                      ConfigFile(unit, 0xEE));
    // Forgets the frames of the backup, which also moved files. Otherwise the search for the first
    // file transfer below would stop at one of those.
    for (int unit : {kRouteMaster, 5, 9})
        m_fixture.m_emulator->ClearReceived(unit);
    Child<QCheckBox>(*m_page, "checkBox_RestoreSalvos")->setChecked(false);
    auto& units = *Child<QTreeWidget>(*m_page, "treeWidget_RestoreSquares");
    // The children are units 3, 5, 7 and 9, so index 3 is unit 9; the id stored in the item
    // confirms it.
    QTreeWidgetItem* nine = units.topLevelItem(0)->child(3);
    QCOMPARE(nine->data(0, Qt::UserRole).toInt(), 9);
    nine->setCheckState(0, Qt::Unchecked);
    // setCheckState() does not emit itemClicked, which an operator's click would, so the signal is
    // emitted by hand.
    emit units.itemClicked(nine, 0);
    auto& tree = *Child<QTreeView>(*m_page, "treeView_Restore");
    const auto& model = *qobject_cast<const QFileSystemModel*>(tree.model());
    // QFileSystemModel reads folders in the background, so the new folder may not be in it yet. An
    // invalid index would leave the tree without a chosen backup.
    QVERIFY(tcHubFixture::WaitFor([&] { return model.index(folder).isValid(); }));
    tree.setCurrentIndex(model.index(folder));
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    Button("pushButton_Restore").click();

    // The skipped unit is reported ahead of the ones that are worked on. Unit 7 is still ticked
    // and fails for want of a file, before its missing link matters.
    QCOMPARE(UnitLines(), (QStringList{"Trell restore", "Unit 9: Restore skipped",
                                       "Unit 3: Restore Success", "Unit 5: Restore Success",
                                       "Unit 7: Restore Failed - backup does not exist"}));
    QVERIFY(m_shown.note.contains(QStringLiteral("Please reboot each trell")));
    for (int unit : {kRouteMaster, 5})
        QCOMPARE(OnUnit(*m_fixture.m_emulator, unit),
                 ReadBytes(folder + tcConfigManager::UnitFileSuffix(unit)));
    QCOMPARE(OnUnit(*m_fixture.m_emulator, 9), ConfigFile(9, 0xEE));

    // The route master had the system sections, salvos left out, before its own file; the other
    // units had none of them.
    QList<int> master;
    // Collects the message ids up to the first file transfer request, so whatever is found in the
    // list came before the unit's own file. Heartbeats are passed over because they arrive at
    // times of their own, and a run of the same id is kept once: LIO, heartbeat, LIO, password
    // gives LIO, password.
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(kRouteMaster)) {
        if (frame.msgId == kMsgFileTransferRequest)
            break;
        if (frame.msgId != kMsgHeartbeat && (master.isEmpty() || master.last() != frame.msgId))
            master << frame.msgId;
    }
    // The ids are joined only to show, when the check fails, what the route master received
    // instead.
    QStringList ids;
    for (int id : master)
        ids << QString::number(id);
    QVERIFY2(master.contains(kMsgLioData) && master.contains(kMsgFrontPanelPassword) &&
                 !master.contains(kMsgSalvoData),
             qPrintable(ids.join(' ')));
    // Unit 5 is searched over its whole log, not just up to its file, so a system section sent
    // late would be found too.
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(5))
        QVERIFY(frame.msgId != kMsgLioData && frame.msgId != kMsgFrontPanelPassword);
}

QTEST_MAIN(tst_SysConfigPageUnits)
#include "tst_SysConfigPageUnits.moc"
