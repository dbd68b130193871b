// The "Surfaces" tab in the main window, fed by emulated units: the surface address they announce,
// their reports of connected surfaces (message 64) and their links; a click on a surface in the
// system tree selects its row; the demo studio's surface shows.
#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/TextHelpers.h"
#include "gui/monitoring/tcSurfaceModel.h"
#include "gui/monitoring/tcSurfaceOffModel.h"
#include "gui/monitoring/tcSysTabSurface.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidgetItem>
#include <QtTest>

#include <algorithm>

namespace {

// Upper bound in milliseconds for every polled wait here. The QTRY macros return as soon as their
// condition holds, so only a failing check takes the full 15 seconds.
constexpr int kWaitMs = 15000;

tcSurfaceInfo Surface(uint32_t id, const char* address, const char* name)
{
    tcSurfaceInfo info;
    info.surfaceId = id;
    info.ipAddress = ParseIpv4(address);
    info.name = name;
    info.type = "Desk";
    return info;
}

// Builds the body with the message class's own Encode, so the test keeps no second copy of the
// layout. An empty list is a valid argument.
std::vector<uint8_t> SurfaceReport(const std::vector<tcSurfaceInfo>& surfaces)
{
    tcIddK7Gui::tcSurfaceList list;
    list.surfaces = surfaces;
    std::vector<uint8_t> body;
    list.Encode(body);
    return body;
}

// A unit with a surface interface that announces `surfaceAddress`.
tcEmulatedTrellConfig SurfaceUnit(uint16_t id, const char* surfaceAddress)
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(id, "Desk unit");
    config.featureFlags |= kConfiguredSurfaceBit;
    config.surfaceAddress = ParseIpv4(surfaceAddress);
    return config;
}

} // namespace

class tst_tcSysTabSurfaceUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void reportsAnnouncementsAndTreeClicks();
    void linkDownListsTheUnitBelow();
    void announcedAddressMovesTheUnit();
    void demoStudioShowsItsSurface();

private:
    // Needs a running window, so call it only between init and cleanup. The cast result is
    // dereferenced at once, so the page at kSurfacesPage has to be a tcSysTabSurface.
    tcSysTabSurface& Page() const
    {
        return *qobject_cast<tcSysTabSurface*>(
            m_window->tab_sets().devices_page(tcK7TabSets::kSurfacesPage));
    }
    QTableView& Upper() const
    {
        // Looks the view up by its object name, so renaming the table in the page has to be
        // followed here.
        return *Page().findChild<QTableView*>(QStringLiteral("tableView_surfaceOn"));
    }
    // "<unit>/<surface id> <address>" of each row of the upper table in model order.
    QStringList UpperRows() const
    {
        QStringList rows;
        for (const tcSurfaceRow& row : Page().Model().Rows())
            rows << QStringLiteral("%1/%2 %3")
                        .arg(row.trellId)
                        .arg(row.info.surfaceId)
                        .arg(QString::fromStdString(Ipv4ToStr(row.info.ipAddress)));
        return rows;
    }
    // The lower table has one row per unit, not per surface, so the unit id alone identifies a
    // row.
    QList<int> LowerRows() const
    {
        QList<int> ids;
        for (const tcSurfaceOffRow& row : Page().OffModel().Rows())
            ids << row.trellId;
        return ids;
    }
    // The result covers only the sending. The window takes the report in later, so callers check
    // the result and then poll the tables.
    [[nodiscard]] bool Report(int unit, const std::vector<tcSurfaceInfo>& surfaces) const
    {
        return m_emulator->Send(unit, kMsgConnectedSurfaces, SurfaceReport(surfaces));
    }
};

void tst_tcSysTabSurfaceUnits::reportsAnnouncementsAndTreeClicks()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), SurfaceUnit(7, "10.9.0.1")));
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), SurfaceUnit(8, "0.0.0.0")));
    // A unit without a surface interface is listed in neither table.
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(9, "Plain")));
    QCOMPARE(UpperRows(), QStringList({"7/0 0.0.0.0"}));
    QCOMPARE(LowerRows(), QList<int>({8}));

    // The real surfaces replace the row with id 0. Their addresses run against their ids (5 has
    // .10, 6 has .9), which the sort check further down relies on.
    QVERIFY(Report(7, {Surface(5, "10.0.0.10", "Desk A"), Surface(6, "10.0.0.9", "Desk B")}));
    QTRY_COMPARE_WITH_TIMEOUT(UpperRows(), QStringList({"7/5 10.0.0.10", "7/6 10.0.0.9"}), kWaitMs);
    // A reported surface with an address is enough to lift unit 8 out of the lower table, although
    // its announced address is still 0.0.0.0.
    QVERIFY(Report(8, {Surface(5, "10.0.0.20", "Desk C")}));
    QTRY_COMPARE_WITH_TIMEOUT(LowerRows(), QList<int>(), kWaitMs);
    QCOMPARE(UpperRows().last(), QStringLiteral("8/5 10.0.0.20"));

    Upper().horizontalHeader()->setSortIndicator(tcSurfaceModel::kColAddress, Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < Upper().model()->rowCount(); ++row)
        shown << Upper().model()->index(row, tcSurfaceModel::kColAddress).data().toString();
    QCOMPARE(shown, QStringList({"10.0.0.9", "10.0.0.10", "10.0.0.20"}));

    // Surface 5 of unit 7 goes offline: only that row goes (surface 6, no longer named, stays),
    // and the unit is listed below.
    QVERIFY(Report(7, {Surface(5, "0.0.0.0", "Desk A")}));
    QTRY_COMPARE_WITH_TIMEOUT(LowerRows(), QList<int>({7}), kWaitMs);
    // Unit 7 is now in both tables: surface 6 keeps its row here while the unit is also listed
    // below.
    QCOMPARE(UpperRows(), QStringList({"7/6 10.0.0.9", "8/5 10.0.0.20"}));

    // The tree's surface item brings the tab forward with its row selected.
    QTreeWidgetItem* unit = m_window->TreeWiring().tree().find_unit_item(8, SystemGroup);
    QVERIFY(unit != nullptr);
    QTreeWidgetItem* surface = tcSystemTree::find_child_by_kind(unit, SurfaceItem, 5);
    QVERIFY(surface != nullptr);
    // No mouse event is sent: the item is made current and the click's slot is called directly.
    m_window->TreeWiring().tree().widget().setCurrentItem(surface);
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(surface, 0);
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), int(tcK7TabSets::kDevicesSet));
    QCOMPARE(m_window->tab_sets().set_widget(tcK7TabSets::kDevicesSet)->currentIndex(),
             int(tcK7TabSets::kSurfacesPage));
    // selectedRows gives one index per fully selected row, placed in the address column, so its
    // data is the address text.
    const QModelIndexList selected =
        Upper().selectionModel()->selectedRows(tcSurfaceModel::kColAddress);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].data().toString(), QStringLiteral("10.0.0.20"));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/tcSysTabSurface-window.png"));
}

void tst_tcSysTabSurfaceUnits::linkDownListsTheUnitBelow()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), SurfaceUnit(7, "10.9.0.1")));
    QCOMPARE(UpperRows(), QStringList({"7/0 0.0.0.0"}));

    // Refused from now on: the link stays down.
    QVERIFY(m_emulator->SetMode(7, teEmulatedMode::Refuse));
    // Drop the link only after the mode is set. The other way round, the unit could reconnect in
    // between and the lower row might vanish before it is seen.
    m_emulator->DropLink(7);
    QTRY_COMPARE_WITH_TIMEOUT(LowerRows(), QList<int>({7}), kWaitMs);
    QCOMPARE(UpperRows(), QStringList());

    // Back with the link: the announced surface is there again.
    QVERIFY(m_emulator->SetMode(7, teEmulatedMode::Normal));
    // Nothing in the test asks for a reconnect; the hub has to restore the link itself. Waiting
    // for the link first separates a link failure from a table failure.
    QTRY_VERIFY_WITH_TIMEOUT(m_app->hub()->IsSquareConnected(7), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(UpperRows(), QStringList({"7/0 0.0.0.0"}), kWaitMs);
    QCOMPARE(LowerRows(), QList<int>());
}

void tst_tcSysTabSurfaceUnits::announcedAddressMovesTheUnit()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), SurfaceUnit(7, "10.9.0.1")));
    // Starting from the unit's current announcement makes the surface address the only difference
    // in what is sent.
    tcIddK7Gui::tcTrellAnnounce announce = m_emulator->Announcement(7);
    // element60 carries the announced surface address, and zero means that there is none.
    announce.element60 = 0;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QTRY_COMPARE_WITH_TIMEOUT(LowerRows(), QList<int>({7}), kWaitMs);
    QCOMPARE(UpperRows(), QStringList());

    announce.element60 = ParseIpv4("10.9.0.2");
    QVERIFY(m_emulator->SendAnnouncement(announce));
    // The new address differs from the first one, yet the row is the same as at the start: the
    // announced address decides which table lists the unit, not what the address cell shows.
    QTRY_COMPARE_WITH_TIMEOUT(UpperRows(), QStringList({"7/0 0.0.0.0"}), kWaitMs);
    QCOMPARE(LowerRows(), QList<int>());
}

void tst_tcSysTabSurfaceUnits::demoStudioShowsItsSurface()
{
    const std::vector<tcEmulatedTrellConfig> studio = StudioUnits();
    const auto withSurface =
        std::find_if(studio.begin(), studio.end(), [](const tcEmulatedTrellConfig& unit) {
            // Both conditions are needed, since a unit with the bit but no address would start in
            // the lower table.
            return (unit.featureFlags & kConfiguredSurfaceBit) != 0 && unit.surfaceAddress != 0;
        });
    QVERIFY(withSurface != studio.end());
    tcEmulatedTrellConfig unit = *withSurface;
    // Alone here, it plays no master.
    unit.routeMaster = false;
    unit.clockMaster = false;
    unit.systemSettings.reset();
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    // Reads the model afresh on each call, so the polling below sees rows that arrive later.
    const auto named = [this]() {
        QStringList names;
        for (const tcSurfaceRow& row : Page().Model().Rows())
            names << QString::fromStdString(row.info.name);
        return names;
    };
    // A row can exist before the surface has been reported, so the wait is for a name as well. The
    // isEmpty test comes first because first() must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!named().isEmpty() && !named().first().isEmpty(), kWaitMs);
    QCOMPARE(Page().Model().Rows().front().trellId, int(unit.unitId));
    QCOMPARE(LowerRows(), QList<int>());
}

QTEST_MAIN(tst_tcSysTabSurfaceUnits)
#include "tst_tcSysTabSurfaceUnits.moc"
