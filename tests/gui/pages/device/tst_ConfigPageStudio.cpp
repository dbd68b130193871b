// The Config Manager page in the main window over the demo studio: each studio unit keeps a
// configuration file of its own, which the page backs up into a dated folder and restores to the
// unit without a mismatch warning; in a picture for a person to look at.
#include "gui/pages/device/tcSqConfigDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/config/tcConfigManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

// init() starts a new window for the test while the fixture stays open for the whole run. The
// studio is created inside the test, and cleanup() calls Stop() before it lets the studio go. The
// release sits there because a failed QVERIFY leaves the test at once, and Qt Test runs cleanup()
// even then.
class tst_ConfigPageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup()
    {
        Stop();
        m_studio.reset();
    }

    void backsUpAndRestoresAStudioUnit();

private:
    std::unique_ptr<tcDemoStudio> m_studio;
};

void tst_ConfigPageStudio::backsUpAndRestoresAStudioUnit()
{
    tcStudioTimings timings;
    timings.announceMs = 100;
    m_studio = std::make_unique<tcDemoStudio>([](const QString&) {}, timings);
    QVERIFY(m_studio->Start());
    const tcEmulatedTrellConfig unit = StudioUnits().at(1);
    const int id = unit.unitId;
    tcSquareManager& hub = *m_app->hub();
    // The unit has to be both connected and listed among the configured ids before it is selected
    // below; waiting for one condition would leave the other to chance.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return hub.IsSquareConnected(id) && hub.ConfiguredIds().contains(id); }));
    QVERIFY(SelectUnit(id));
    auto& page = TrellPage<tcSqConfigDlg>(tcK7TabSets::kTrellConfigPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);
    m_window->resize(1280, 800);

    tcScriptedAsker& asker = *m_fixture.m_asker;
    // The handler runs the dialog's own exec(), so the dialog does its work instead of being
    // answered by the script, and its result is passed on. It stays registered for the restore
    // further down.
    asker.m_dialogs[QStringLiteral("tcFileTransferrer")] = [](QDialog& dialog) {
        return dialog.exec();
    };
    asker.m_boxAnswers = {QMessageBox::Yes};
    Child<QPushButton>(page, "pushButton_Backup")->click();
    QCOMPARE(asker.LastBox().title, QStringLiteral("Backup Success"));

    const QString folder = m_app->pref_manager()->GetConfigFolder();
    const QStringList made = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(made.size(), 1);
    // The id is padded with zeros to four digits: unit 12 would give full_trell_config_0012.dat.
    const QString path = QDir(folder).filePath(
        made.first() + QStringLiteral("/full_trell_config_%1.dat").arg(id, 4, 10, QChar('0')));
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, id), id);
    QCOMPARE(tcConfigManager::CheckRestoreTarget(path), int(unit.unitType));

    // The backup, chosen in the tree, goes back to its unit after one question.
    auto& tree = *Child<QTreeView>(page, "treeView_Restore");
    const auto& model = *qobject_cast<const QFileSystemModel*>(tree.model());
    // QFileSystemModel reads folders in the background, so a single expandAll() could miss some
    // that are not loaded yet. It is repeated until the file's row has a valid rectangle to click.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        tree.expandAll();
        return tree.visualRect(model.index(path)).isValid();
    }));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualRect(model.index(path)).center());
    QApplication::processEvents();
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/config-page-studio.png"));
    // Drops the backup's box, so that entry 0 below is the restore question.
    asker.m_boxes.clear();
    asker.m_boxAnswers = {QMessageBox::Yes};
    Child<QPushButton>(page, "pushButton_Restore")->click();
    QCOMPARE(asker.BoxTexts().value(0),
             QStringLiteral("Are you sure you wish to restore this file to the trell:\n\n") + path);
    QCOMPARE(asker.LastBox().title, QStringLiteral("Restore Success"));
}

QTEST_MAIN(tst_ConfigPageStudio)
#include "tst_ConfigPageStudio.moc"
