// The Preferences page of the System set in the main window, with emulated units: the unit sort
// through the real hub and the system tree, and the demo studio's units with their colours, saved
// for a person to look at.
#include "gui/settings/tcSysPrefsDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

class tst_tcSysPrefsUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void unitSortThroughTheHub();
    void studioUnits();

private:
    tcSysPrefsDlg& Page() const { return SystemPage<tcSysPrefsDlg>(tcK7TabSets::kPreferencesPage); }
    void ShowPage() const
    {
        m_window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(&Page());
    }
    QTableWidget& UnitTable() const
    {
        return *Child<QTableWidget>(Page(), "tableWidget_trellPref");
    }
    // The unit ids of the page's unit table, top to bottom.
    QList<int> TableIds() const
    {
        QList<int> ids;
        for (int row = 0; row < UnitTable().rowCount(); ++row)
            ids << UnitTable().item(row, 0)->data(Qt::UserRole).toInt();
        return ids;
    }
    // The unit ids of the system tree's System group, top to bottom.
    QList<int> TreeIds() const
    {
        QList<int> ids;
        const QTreeWidgetItem* group = m_window->TreeWiring().tree().find_top_item(SystemGroup);
        for (int i = 0; group != nullptr && i < group->childCount(); ++i)
            ids << group->child(i)->data(0, kRoleId).toInt();
        return ids;
    }
};

// "Name" sorts the hub's units by name, the page's table and the system tree follow; "Id" puts
// all three back. The hub's list of started ids keeps its order under the name sort.
void tst_tcSysPrefsUnits::unitSortThroughTheHub()
{
    tcSquareManager& hub = *m_app->hub();
    for (const auto& [id, name] : {std::pair{2, "Zulu"}, {5, "Alpha"}, {9, "Mike"}})
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, hub,
                                               tcWindowTestFixture::UnitConfig(id, name)));
    ShowPage();
    const QList<int> byId{2, 5, 9};
    const QList<int> byName{5, 9, 2};
    QCOMPARE(TableIds(), byId);
    QCOMPARE(TreeIds(), byId);

    QSignalSpy sorted(&Page(), &tcSysPrefsDlg::sig_sys_pref_tlr_sortby_changed);
    auto* sort = Child<QComboBox>(Page(), "TrellSortComboBox");
    sort->setCurrentIndex(sort->findText("Name"));
    QCOMPARE(sorted.count(), 1);
    QCOMPARE(m_app->pref_manager()->m_trellsSortBy, 1);
    QCOMPARE(hub.DisplayOrder(), byName);
    QCOMPARE(hub.SquareIds(), byId);
    QCOMPARE(TableIds(), byName);
    QCOMPARE(UnitTable().item(0, 0)->text(), QStringLiteral("Alpha"));
    QCOMPARE(TreeIds(), byName);

    sort->setCurrentIndex(sort->findText("Id"));
    QCOMPARE(sorted.count(), 2);
    QCOMPARE(m_app->pref_manager()->m_trellsSortBy, 0);
    QCOMPARE(hub.DisplayOrder(), byId);
    QCOMPARE(TableIds(), byId);
    QCOMPARE(TreeIds(), byId);
}

// The demo studio's units on the page, each in the colour the store gives its id, and a picture
// of the page for a person to look at.
void tst_tcSysPrefsUnits::studioUnits()
{
    for (const tcEmulatedTrellConfig& unit : StudioUnits())
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    m_window->resize(1600, 1000);
    ShowPage();
    // Shown, so that the table's columns are laid out as on a desktop.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QList<QPair<QString, QColor>> expected{
        {"Core", QColor(128, 0, 0)},       {"Studio A", QColor(0, 128, 0)},
        {"Studio B", QColor(0, 0, 128)},   {"Control", QColor(0, 128, 128)},
        {"Talkback", QColor(128, 0, 128)}, {"Codec", QColor(128, 128, 0)}};
    QList<QPair<QString, QColor>> shown;
    for (int row = 0; row < UnitTable().rowCount(); ++row) {
        const QTableWidgetItem& item = *UnitTable().item(row, 0);
        shown << qMakePair(item.text(), item.foreground().color());
        QCOMPARE(item.icon().pixmap(10, 10).toImage().pixelColor(5, 5), item.foreground().color());
    }
    QCOMPARE(shown, expected);

    QApplication::processEvents();
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/preferences-studio.png"));
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    QCOMPARE(ScreenChecks::UnfilledViews(Page()), QString());
}

QTEST_MAIN(tst_tcSysPrefsUnits)
#include "tst_tcSysPrefsUnits.moc"
