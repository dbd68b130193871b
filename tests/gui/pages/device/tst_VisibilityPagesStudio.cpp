// The two visibility pages in the main window over the demo studio's units: a studio's controllers
// and every unit's sources on the Visibilities page, every unit's signals of both directions on the
// AES67 Visibility page, each in a picture for a person to look at.
#include "gui/pages/device/tcSqVisibilitiesDlg.h"

#include "gui/aes67/tcSysAESVisibilityDlg.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "gui/widgets/tcVisTreeWidget.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

// Each test gets its own window, started in init and stopped in cleanup, while the fixture stays
// open across both tests. The units are not part of that setup, so a test must call StartStudio
// itself before it looks at a page.
class tst_VisibilityPagesStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void listsTheStudio();
    void aes67PageListsTheStudio();

private:
    void StartStudio();
};

// Starts the units in the order StudioUnits() gives them and gives up at the first that fails to
// start.
void tst_VisibilityPagesStudio::StartStudio()
{
    for (const tcEmulatedTrellConfig& unit : StudioUnits())
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
}

void tst_VisibilityPagesStudio::listsTheStudio()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    StartStudio();
    // The second unit of the script is the selected one, so its destinationCount sets how many
    // controllers the list must show.
    const tcEmulatedTrellConfig& studio = units.at(1);
    QVERIFY(SelectUnit(studio.unitId));
    auto& page = TrellPage<tcSqVisibilitiesDlg>(tcK7TabSets::kVisibilitiesPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);

    auto& list = *Child<QListWidget>(page, "mpControllerList");
    auto& tree = *Child<tcVisTreeWidget>(page, "treeWidget_Vis");
    // The units' data reaches the page over time, so both counts are polled together. The tree
    // needs one top-level item per unit, the selected one included.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return list.count() == int(studio.destinationCount) &&
               tree.topLevelItemCount() == int(units.size());
    }));
    // Items are looked up by unit id, so the order of the tree's rows does not matter here.
    for (const tcEmulatedTrellConfig& unit : units) {
        const QTreeWidgetItem* unitItem = tree.FindSquareItem(unit.unitId);
        QVERIFY(unitItem != nullptr);
        QCOMPARE(unitItem->text(0), QString::fromStdString(unit.name));
        QCOMPARE(unitItem->checkState(0), Qt::Checked);
        QVERIFY(unitItem->childCount() > 0);
    }
    // Opens one branch three levels deep so that the picture shows nested rows. The loop above has
    // already shown that this unit has a first child.
    tree.FindSquareItem(studio.unitId)->setExpanded(true);
    tree.expandItem(tree.FindSquareItem(studio.unitId)->child(0));
    tree.expandItem(tree.FindSquareItem(studio.unitId)->child(0)->child(0));
    m_window->resize(1280, 800);
    // Lets the resize and the expanded rows be laid out before texts are measured and the window
    // is grabbed.
    QApplication::processEvents();
    // Comparing with an empty string makes a failure print what CutTexts returned.
    QCOMPARE(ScreenChecks::CutTexts(page), QString());
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/visibilities-studio.png"));
}

void tst_VisibilityPagesStudio::aes67PageListsTheStudio()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    StartStudio();
    QTreeWidgetItem* system = m_window->TreeWiring().tree().widget().topLevelItem(0);
    QVERIFY(system != nullptr);
    m_window->TreeWiring().tree().widget().setCurrentItem(system);
    // Setting the current item does not emit itemClicked, so the click's slot is called directly.
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(system, 0);
    QTabWidget& systemSet = *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet);
    QWidget& page = *m_window->tab_sets().system_page(tcK7TabSets::kAes67VisibilityPage);
    QVERIFY(qobject_cast<tcSysAESVisibilityDlg*>(&page) != nullptr);
    systemSet.setCurrentWidget(&page);

    // Each side lists every unit that has signals of its direction, whatever the unit exposes.
    for (const char* name : {"treeWidget_sigs_src", "treeWidget_sigs_dst"}) {
        auto& tree = *Child<tcSigTreeWidget>(page, name);
        const bool sources = QByteArray(name).endsWith("src");
        // Each comparison adds 0 or 1: units with 3, 0 and 2 signals of this direction give 2
        // expected top-level items.
        int withSignals = 0;
        for (const tcEmulatedTrellConfig& unit : units)
            withSignals += (sources ? unit.sourceCount : unit.destinationCount) > 0;
        QVERIFY2(
            tcWindowTestFixture::WaitFor([&] { return tree.topLevelItemCount() == withSignals; }),
            name);
        // Checked only after the wait, when the number of top-level items has reached the expected
        // one.
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            QVERIFY2(tree.topLevelItem(i)->childCount() > 0, name);
        tree.expandItem(tree.topLevelItem(0));
    }
    m_window->resize(1280, 800);
    QApplication::processEvents();
    QCOMPARE(ScreenChecks::CutTexts(page), QString());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/aes67-visibility-studio.png"));
}

QTEST_MAIN(tst_VisibilityPagesStudio)
#include "tst_VisibilityPagesStudio.moc"
