// The system Config Manager page in the main window over the demo studio: "Backup..." backs up the
// system settings and every studio unit's configuration file into one dated folder; in a picture
// for a person to look at.
#include "gui/app/tcAppGlobal.h"
#include "gui/config/tcConfigManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcBackRestRun.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

class tst_SysConfigPageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    // The window side is stopped while the demo studio still exists; the studio's units go
    // afterwards.
    void cleanup()
    {
        Stop();
        m_studio.reset();
    }

    void backsUpTheStudio();

private:
    std::unique_ptr<tcDemoStudio> m_studio;
};

void tst_SysConfigPageStudio::backsUpTheStudio()
{
    // The timings are handed over when the studio is made, so they are set first. The callback
    // drops the text the studio reports.
    tcStudioTimings timings;
    timings.announceMs = 100;
    m_studio = std::make_unique<tcDemoStudio>([](const QString&) {}, timings);
    QVERIFY(m_studio->Start());
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    tcSquareManager& hub = *m_app->hub();
    // Each unit must be both connected and configured before the page is used. A unit still
    // without a link would be listed as a failed backup instead of a success.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedTrellConfig& unit : units) {
            if (!hub.IsSquareConnected(unit.unitId) || !hub.ConfiguredIds().contains(unit.unitId))
                return false;
        }
        return true;
    }));

    // Shown, the page lists the studio's units.
    tcK7TabSets& sets = m_window->tab_sets();
    // The set is brought to the front first, then the page within it. The object name check below
    // makes sure that the index led to the intended page.
    sets.stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    sets.set_widget(tcK7TabSets::kSystemSet)->setCurrentIndex(tcK7TabSets::kSystemConfigPage);
    QWidget& page = *sets.system_page(tcK7TabSets::kSystemConfigPage);
    QCOMPARE(page.objectName(), QStringLiteral("tcSysConfigDlg"));
    const QTreeWidget& tree = *Child<QTreeWidget>(page, "treeWidget_RestoreSquares");
    // The units hang below the tree's first top-level item, so its children are counted, not the
    // top level.
    QCOMPARE(tree.topLevelItem(0)->childCount(), int(units.size()));
    ShowAtScreenSize();
    // The section boxes read as the result lines name the sections, whole.
    for (const auto& [name, text] :
         {std::pair{"checkBox_RestoreDate", "Date and Time Settings"},
          std::pair{"checkBox_RestoreAssocConnects", "Associated Connections"}}) {
        // Whether a caption is cut depends on the laid-out width, hence the check after the page
        // is shown at screen size. A box hidden on the page has no such width and only its text is
        // compared.
        const auto& box = *Child<QCheckBox>(page, name);
        QCOMPARE(box.text(), QString::fromLatin1(text));
        if (box.isVisibleTo(&page))
            QCOMPARE(ScreenChecks::CutButtonText(box, *m_window), QString());
    }

    tcScriptedAsker& asker = *m_fixture.m_asker;
    tcBackRestShown shown;
    // The handler runs inside click(), while the progress dialog is open, and fills `shown`. By
    // the time click() returns the backup is over and the lines can be read.
    asker.m_dialogs[QStringLiteral("tcSysBackRestAllTrells")] = [&](QDialog& dialog) {
        return RunBackRestToTheEnd(dialog, shown, tcWindowTestFixture::kWaitMs);
    };
    // The confirmation is asked during the click, so its answer has to be waiting.
    asker.m_boxAnswers = {QMessageBox::Yes};
    Child<QPushButton>(page, "pushButton_Backup")->click();

    // The system lines, "Trell backup", then one line per unit.
    const QStringList unitLines = shown.lines.mid(10);
    QCOMPARE(unitLines.size(), int(units.size()));
    for (const QString& line : unitLines)
        QVERIFY2(line.endsWith(QStringLiteral(": Backup Success")), qPrintable(line));
    const QString folder = m_app->pref_manager()->GetConfigFolder();
    const QStringList made = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one folder means that the system file and the units' files share it, and lets
    // first() be used without a name that depends on the date.
    QCOMPARE(made.size(), 1);
    const QDir backup(QDir(folder).filePath(made.first()));
    QVERIFY(backup.exists(QStringLiteral("full_system_config.dat")));
    for (const tcEmulatedTrellConfig& unit : units) {
        // The suffix brings its own path separator, so it is appended directly to the folder.
        // Reading the id back from the file shows that it belongs to this unit and was not swapped
        // with another's.
        const QString path = backup.path() + tcConfigManager::UnitFileSuffix(unit.unitId);
        QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, unit.unitId), int(unit.unitId));
    }
    // Pending paint and layout events are handled first, so the picture shows the page as the
    // backup left it.
    QApplication::processEvents();
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/sys-config-page-studio.png"));
}

QTEST_MAIN(tst_SysConfigPageStudio)
#include "tst_SysConfigPageStudio.moc"
