// The configuration manager on the screen's boxes: a unit backup and restore run in the transfer
// progress dialog against an emulated unit, the result boxes name the backup file, and the
// housekeeping asks through the text input and question boxes.
#include "gui/config/dialogs/tcConfigManagerDialogs.h"

#include "gui/config/tcConfigManager.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcScriptedAsker.h"

#include <QDir>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives tcConfigManager through its real dialog host, with tcScriptedAsker in the place of the
// person at the screen. Each test builds an asker on the stack, scripts how a named dialog is run
// or a box answered, calls the manager and then compares the recorded boxes and dialogs. init()
// makes a new manager over the started unit and cleanup() drops it before the fixture stops, while
// the fixture, the folder and the dialog host serve the whole class.
constexpr int kUnit = 7;
const QString kProgressDialog = QStringLiteral("tcFileTransferrer");

// The progress dialog runs as on the screen: it ends itself when the transfer does.
void RunProgress(tcScriptedAsker& asker)
{
    // The key has to equal the name the dialog is recorded under, as the same constant is compared
    // with m_dialogsRun. exec() spins an event loop of its own, which keeps the transfer going
    // until the dialog ends.
    asker.m_dialogs[kProgressDialog] = [](QDialog& dialog) { return dialog.exec(); };
}

} // namespace

class tst_tcConfigManagerDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }
    void backupAndRestoreInTheProgressDialog();
    void backupErrorIsShown();
    void housekeepingAsks();

private:
    tcHubFixture m_fixture;
    QTemporaryDir m_dir;
    tcConfigManagerDialogs m_dialogs;
    std::unique_ptr<tcConfigManager> m_manager;
};

void tst_tcConfigManagerDialogs::init()
{
    m_fixture.Reset();
    QVERIFY(m_fixture.StartUnit(kUnit));
    m_manager =
        std::make_unique<tcConfigManager>(*m_fixture.m_hub, m_fixture.m_db.m_app, m_dialogs);
    m_manager->SetTransferTickMs(100);
}

void tst_tcConfigManagerDialogs::cleanup()
{
    m_manager.reset();
    m_fixture.Stop();
}

void tst_tcConfigManagerDialogs::backupAndRestoreInTheProgressDialog()
{
    const std::vector<uint8_t> content(5000, 0x42);
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", content);
    // The suffix starts with a slash, so the path is cfg_x_BL/full_trell_config_0007.dat, in a
    // folder this test does not make itself.
    const QString path =
        m_dir.filePath(QStringLiteral("cfg_x_BL")) + tcConfigManager::UnitFileSuffix(kUnit);
    tcScriptedAsker asker;
    RunProgress(asker);
    QVERIFY(m_manager->BackupSquare(nullptr, kUnit, path, true));
    QCOMPARE(asker.BoxTexts(), QStringList{QStringLiteral("Backup Complete: ") + path});
    QCOMPARE(asker.m_boxes.value(0).title, QStringLiteral("Backup Success"));

    // Emptied on the unit, so the 5000 bytes can come back only from the backup file.
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", {});
    QVERIFY(m_manager->RestoreSquare(nullptr, kUnit, path, true));
    QCOMPARE(asker.m_boxes.value(1).title, QStringLiteral("Restore Success"));
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, content);
    QCOMPARE(asker.m_dialogsRun, QStringList({kProgressDialog, kProgressDialog}));
}

void tst_tcConfigManagerDialogs::backupErrorIsShown()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.dat"));
    tcScriptedAsker asker;
    RunProgress(asker);
    QVERIFY(!m_manager->BackupSquare(nullptr, kUnit, path, true));
    QCOMPARE(asker.m_boxes.value(0).title, QStringLiteral("Backup Error"));
    QCOMPARE(asker.BoxTexts(), QStringList{QStringLiteral("Error: File not found")});
    // A failed backup must not leave even an empty file at the chosen path.
    QVERIFY(!QFileInfo::exists(path));
}

void tst_tcConfigManagerDialogs::housekeepingAsks()
{
    const QString folder = m_dir.filePath(QStringLiteral("cfg_a_SYS"));
    QVERIFY(QDir().mkpath(folder));
    tcScriptedAsker asker;
    QString preset;
    // The cast is unchecked and holds only while this dialog is a QInputDialog. Title, label and
    // preset are joined into one string for a single comparison after RenameFolder returns.
    asker.m_dialogs[QStringLiteral("RenameFolderDialog")] = [&preset](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        preset = input.windowTitle() + " " + input.labelText() + " " + input.textValue();
        input.setTextValue(QStringLiteral("cfg_b_SYS"));
        return int(QDialog::Accepted);
    };
    QVERIFY(m_manager->RenameFolder(folder));
    QCOMPARE(preset, QStringLiteral("Rename Folder Folder name: cfg_a_SYS"));
    QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("cfg_b_SYS"))).isDir());

    // No is the default answer.
    QVERIFY(!m_manager->RemoveFolder(m_dir.filePath(QStringLiteral("cfg_b_SYS"))));
    QCOMPARE(asker.m_boxes.value(0).title, QStringLiteral("Remove folder"));
    // Only now is a Yes scripted; the call before it found no answer waiting and left the folder
    // in place.
    asker.m_boxAnswers = {QMessageBox::Yes};
    QVERIFY(m_manager->RemoveFolder(m_dir.filePath(QStringLiteral("cfg_b_SYS"))));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("cfg_b_SYS"))));
}

// With Qt Widgets in the build QTEST_MAIN makes a QApplication, without which no dialog could be
// created.
QTEST_MAIN(tst_tcConfigManagerDialogs)
#include "tst_tcConfigManagerDialogs.moc"
