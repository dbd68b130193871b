// The Visibilities page in the main window over the demo studio's units: a studio's controllers
// and every unit's sources, in a picture for a person to look at.
#include "gui/pages/device/tcSqVisibilitiesDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcVisTreeWidget.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

// init() and cleanup() give each test a fresh window, while the fixture stays open for the whole
// class.
class tst_tcSqVisibilitiesStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void listsTheStudio();
};

void tst_tcSqVisibilitiesStudio::listsTheStudio()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    // The second unit of the script is the studio whose controllers are listed; at() throws if the
    // script has fewer than two units.
    const tcEmulatedTrellConfig& studio = units.at(1);
    QTreeWidgetItem* item = m_window->system_tree().find_unit_item(studio.unitId, SystemGroup);
    QVERIFY(item != nullptr);
    m_window->system_tree().widget().setCurrentItem(item);
    // setCurrentItem() does not emit itemClicked, so the window's click slot is called directly to
    // make the studio the chosen unit.
    m_window->slot_systemTree_itemClicked(item, 0);
    auto& page = *qobject_cast<tcSqVisibilitiesDlg*>(
        m_window->tab_sets().trell_page(tcK7TabSets::kVisibilitiesPage));
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);

    auto& list = *Child<QListWidget>(page, "mpControllerList");
    auto& tree = *Child<tcVisTreeWidget>(page, "treeWidget_Vis");
    // The rows arrive after the units have connected, so the test waits for one list row per
    // studio destination and one top-level tree item per unit.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return list.count() == int(studio.destinationCount) &&
               tree.topLevelItemCount() == int(units.size());
    }));
    for (const tcEmulatedTrellConfig& unit : units) {
        const QTreeWidgetItem* unitItem = tree.FindSquareItem(unit.unitId);
        QVERIFY(unitItem != nullptr);
        QCOMPARE(unitItem->text(0), QString::fromStdString(unit.name));
        QCOMPARE(unitItem->checkState(0), Qt::Checked);
        QVERIFY(unitItem->childCount() > 0);
    }
    // Opens the studio, its first child and that child's first child, so the picture shows the
    // deeper levels too.
    tree.FindSquareItem(studio.unitId)->setExpanded(true);
    tree.expandItem(tree.FindSquareItem(studio.unitId)->child(0));
    tree.expandItem(tree.FindSquareItem(studio.unitId)->child(0)->child(0));
    m_window->resize(1280, 800);
    // Lets the new size reach the layouts before the texts are measured and the window is grabbed.
    QApplication::processEvents();
    QCOMPARE(ScreenChecks::CutTexts(page), QString());
    // Written beside the test program, and reached after the checks above have passed.
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/visibilities-studio.png"));
}

QTEST_MAIN(tst_tcSqVisibilitiesStudio)
#include "tst_tcSqVisibilitiesStudio.moc"
