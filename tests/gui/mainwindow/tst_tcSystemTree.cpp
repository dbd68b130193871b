#include "gui/mainwindow/tcSystemTree.h"

#include "common/core/AnnounceMessages.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcDetachedTrells.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcWindowTestCase.h"

#include <QMimeData>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace {

constexpr uint32_t kSurfaceBit = 0x2;

// The item at a path of column-0 texts such as "System/Alpha/Desk: 10.0.0.7"; null when missing.
QTreeWidgetItem* FindPath(QTreeWidget& tree, const QString& path)
{
    const QStringList names = path.split(QLatin1Char('/'));
    QTreeWidgetItem* item = nullptr;
    for (const QString& name : names) {
        const int count = item != nullptr ? item->childCount() : tree.topLevelItemCount();
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < count && found == nullptr; ++i) {
            QTreeWidgetItem* child = item != nullptr ? item->child(i) : tree.topLevelItem(i);
            if (child->text(0) == name)
                found = child;
        }
        if (found == nullptr)
            return nullptr;
        item = found;
    }
    return item;
}

// The texts of the rows wholly on view in the tree's viewport, from the top, each indented by two
// spaces a level.
QStringList RowsOnView(QTreeWidget& tree)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QRect row = tree.visualItemRect(*it);
        if (row.isEmpty() || !tree.viewport()->rect().contains(row))
            continue;
        int depth = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
            ++depth;
        rows << QString(2 * depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return rows;
}

int IndexInParent(QTreeWidgetItem* item)
{
    return item->parent() != nullptr ? item->parent()->indexOfChild(item)
                                     : item->treeWidget()->indexOfTopLevelItem(item);
}

// A tree whose drags are recorded instead of run.
class tcRecordingTree : public tcSysTreeWidget
{
public:
    QStringList m_drags;

protected:
    void RunDrag(QMimeData* mime) override
    {
        m_drags << mime->formats().join(QLatin1Char(','));
        delete mime;
    }
};

} // namespace

// The system tree's items over a fixture of units with their surfaces, peripherals, AES67 devices,
// processors, cards and ORQ devices, an inactive unit and the markers, fed as the presence and the
// hub's device signals feed them.
class tst_tcSystemTree : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void itemsRolesAndKinds_data();
    void itemsRolesAndKinds();
    void sortsByPreference_data();
    void sortsByPreference();
    void sortTreeItemByKind_data();
    void sortTreeItemByKind();
    void preferenceChangeSortsEveryGroup();
    void hideOfflineAndDuplicatePeripherals();
    void peripheralMessagesReuseItems();
    void markersAndCardsComeAndGo();
    void exportsIdLists();
    void detachedUnitsFollowTheLocator();
    void pcDriverAtThisCardIsWarnedAbout_data();
    void pcDriverAtThisCardIsWarnedAbout();
    void pingCallsCountTheCallingUnit();
    void dragPayloads_data();
    void dragPayloads();
    void dragNeedsTheLeftButtonAndDistance();
    void savesTreeImages();

private:
    void Announce(uint16_t id, const std::string& name, uint32_t features = 0, uint32_t surface = 0,
                  bool routeMaster = false);
    void PingCall(uint16_t id);
    void BuildFixture();
    static tcMainWindowSeams WindowSeams();
    // The fixture with three items in each group whose ids and names sort differently (the
    // inactive units' names are their ids).
    void BuildSortFixture();
    QList<int> GroupIds(int groupKind) const;
    tcSquare& Unit(int id) const { return *m_app->hub()->GetSquare(id); }
    QTreeWidget& Tree() const { return m_window->TreeWiring().tree().widget(); }
    tcTreeDeviceItems& Devices() const { return m_window->TreeWiring().device_items(); }
};

void tst_tcSystemTree::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcSystemTree::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcSystemTree::init()
{
    // No unit answers: the links are refused and retried now and then.
    StartApp(1000);
    // The preferences are saved as each window closes.
    m_app->pref_manager()->m_trellsSortBy = 0;
    m_app->pref_manager()->m_trellColors[3] = QColor(Qt::red);
    m_app->pref_manager()->m_trellColors.remove(100);
    m_app->pref_manager()->m_hideOffSurf[12] = true;
    m_window = MakeWindow(WindowSeams());
}

tcMainWindowSeams tst_tcSystemTree::WindowSeams()
{
    tcMainWindowSeams seams;
    seams.driverWarnDelayMs = 20;
    return seams;
}

void tst_tcSystemTree::Announce(uint16_t id, const std::string& name, uint32_t features,
                                uint32_t surface, bool routeMaster)
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = id;
    announce.name = name;
    announce.ipAddress = 0x7F000001;
    announce.info.unitType = 14;
    announce.info.featureFlags = features;
    announce.element60 = surface;
    announce.routeMaster = routeMaster;
    std::vector<uint8_t> body;
    announce.Encode(body);
    m_window->TreeWiring().presence().process_trell_announce(body.data(), int(body.size()));
}

void tst_tcSystemTree::PingCall(uint16_t id)
{
    tcIddK7Gui::tcPingCall call;
    call.unitId = id;
    call.unitType = 3;
    call.name = "Spare";
    std::vector<uint8_t> body;
    call.Encode(body);
    m_window->TreeWiring().presence().process_ping_call(body.data(), int(body.size()), id);
}

// Units 12, 3 and 100 in that order: 3 the route master with a configured surface and a lost PTP
// lock, 12 with connected surfaces (one offline, hidden by its preference), peripherals (one online
// on a surface's address) and an AES67 device, 100 with a card, a backup processor that is not
// ready and ORQ devices; unit 7 ping-called five times.
void tst_tcSystemTree::BuildFixture()
{
    Announce(12, "Alpha", kSurfaceBit, 0x0A000008);
    Announce(3, "Studio C", kSurfaceBit, 0x0A000005, true);
    Announce(100, "Mid");
    m_window->TreeWiring().tree().set_ptp_lock_lost(3, false);

    tcSquareState& alpha = Unit(12).State();
    tcSurfaceInfo desk;
    desk.surfaceId = 1;
    desk.ipAddress = 0x0A000007;
    desk.name = "Desk";
    desk.type = "generic";
    tcSurfaceInfo offline;
    offline.surfaceId = 2;
    alpha.surfaces = {desk, offline};
    Devices().slot_square_surface_connections(12);
    tcPeripheralInfo fader;
    fader.deviceNumber = 4;
    fader.ipAddress = 0x0A000007;
    fader.connected = true;
    fader.name = "Fader";
    tcPeripheralInfo spare = fader;
    spare.deviceNumber = 5;
    spare.connected = false;
    spare.name = "Spare";
    tcPeripheralInfo mic = fader;
    mic.deviceNumber = 6;
    mic.ipAddress = 0x0A000009;
    mic.name = "Mic";
    alpha.peripherals = {fader, spare, mic};
    Devices().slot_square_3rdPartyInfo(12);
    tcIddK7Gui::tcAES67Info stageBox;
    stageBox.deviceNumber = 3;
    stageBox.name = "Stage Box";
    alpha.aes67Devices[3] = stageBox;
    Devices().slot_square_AES67_info(12, 3);

    tcSquareState& mid = Unit(100).State();
    tcIddK7Gui::tcRQXInfo card;
    card.location = "Slot 1";
    card.ipAddress = 0x0A000101;
    card.statusOn = true;
    mid.cards["Slot 1"] = card;
    Devices().slot_square_RQX_info(100, "Slot 1");
    mid.cpuRole = 1;
    mid.backupCpuReady = 0;
    Devices().slot_square_update_cpu(100);
    mid.orqConnections.resize(2);
    Devices().slot_square_orq_info(100);

    for (int i = 0; i < 5; ++i)
        PingCall(7);
}

void tst_tcSystemTree::itemsRolesAndKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subId");
    QTest::addColumn<bool>("hidden");
    // 0 black, -1 no colour, else the colour preference of that unit.
    QTest::addColumn<int>("colourOf");

    const int black = 0;
    const int alpha = 12;
    QTest::newRow("detached group") << "Detached Trells" << 0 << 0 << -1 << -1 << true << black;
    QTest::newRow("system group") << "System" << 1 << 1 << -1 << -1 << false << black;
    QTest::newRow("aes67 group") << "AES67 Devices" << 2 << 2 << -1 << -1 << false << black;
    QTest::newRow("inactive group") << "Inactive" << 3 << 4 << -1 << -1 << false << black;
    QTest::newRow("route master") << "System/Studio C (Master)" << 0 << 6 << 3 << -1 << false << 3;
    QTest::newRow("configured surface")
        << "System/Studio C (Master)/Surf: 10.0.0.5" << 0 << 9 << 3 << -1 << false << 3;
    QTest::newRow("ptp marker") << "System/Studio C (Master)/PTP Lock Lost!" << 1 << 14 << 3 << 1
                                << false << black;
    QTest::newRow("unit") << "System/Alpha" << 1 << 6 << 12 << -1 << false << alpha;
    QTest::newRow("connected surface")
        << "System/Alpha/Desk: 10.0.0.7" << 0 << 9 << 12 << 1 << false << alpha;
    QTest::newRow("offline surface")
        << "System/Alpha/Surf: 0.0.0.0" << 1 << 9 << 12 << 2 << true << alpha;
    QTest::newRow("peripheral on a surface")
        << "System/Alpha/Fader" << 2 << 8 << 12 << 4 << true << alpha;
    QTest::newRow("offline peripheral")
        << "System/Alpha/Spare" << 3 << 8 << 12 << 5 << false << alpha;
    QTest::newRow("peripheral") << "System/Alpha/Mic" << 4 << 8 << 12 << 6 << false << alpha;
    QTest::newRow("unit without colour") << "System/Mid" << 2 << 6 << 100 << -1 << false << -1;
    QTest::newRow("backup cpu marker")
        << "System/Mid/Backup CPU is not ready!" << 0 << 15 << 100 << 1 << false << black;
    QTest::newRow("card") << "System/Mid/Slot 1 : 10.0.1.1" << 1 << 10 << 100 << -1 << false << -1;
    QTest::newRow("aes67 device") << "AES67 Devices/Stage Box" << 0 << 7 << 12 << 3 << false
                                  << alpha;
    QTest::newRow("inactive unit") << "Inactive/007" << 0 << 12 << 7 << 7 << false << 7;
}

// Each item of the fixture under its parent at its place, with its kind, ids, colour and
// visibility; column 1 holds the zero-padded id and kRoleId is on both columns.
void tst_tcSystemTree::itemsRolesAndKinds()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(int, subId);
    QFETCH(bool, hidden);
    QFETCH(int, colourOf);
    BuildFixture();
    const QColor colour = colourOf == 0    ? QColor(Qt::black)
                          : colourOf == -1 ? QColor()
                                           : m_app->pref_manager()->m_trellColors.value(colourOf);
    QTreeWidgetItem* item = FindPath(Tree(), path);
    QVERIFY2(item != nullptr, qPrintable(path));
    QCOMPARE(IndexInParent(item), index);
    QCOMPARE(item->data(0, kRoleKind).toInt(), kind);
    QCOMPARE(item->data(0, kRoleId).toInt(), id);
    QCOMPARE(item->data(1, kRoleId).toInt(), id);
    QCOMPARE(item->text(1), QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')));
    QCOMPARE(item->data(0, kRoleSubId).toInt(), subId);
    QCOMPARE(item->isHidden(), hidden);
    QCOMPARE(item->foreground(0).color(), colour);
    QCOMPARE(item->data(0, kRoleVersionMark).toBool(), false);
    QCOMPARE(item->font(0).pointSize(), 10);
    if (kind == PeripheralItem)
        QCOMPARE(item->data(0, kRoleRecord).toInt(), subId);
    if (kind == SurfaceItem)
        QVERIFY(item->data(0, kRoleRecord).canConvert<tcTreeSurfaceRecord>());
    if (kind == CardItem)
        QCOMPARE(item->data(0, kRoleKey).toString(), QString("Slot 1"));
    // The connected surfaces replaced the configured one of unit 12; ORQ devices have no items.
    QVERIFY(FindPath(Tree(), "System/Alpha/Surf: 10.0.0.8") == nullptr);
    QCOMPARE(FindPath(Tree(), "System/Mid")->childCount(), 2);
}

void tst_tcSystemTree::sortsByPreference_data()
{
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("inactiveOrder");
    QTest::newRow("by id") << 0 << QList<int>{3, 12, 100} << QList<int>{7, 9, 80};
    QTest::newRow("by name") << 1 << QList<int>{12, 100, 3} << QList<int>{7, 9, 80};
}

// "TrellsSortBy" 0 sorts by the zero-padded id (3, 12, 100, not as text), 1 by the name; a
// rename re-sorts, and the route master keeps its suffix.
void tst_tcSystemTree::sortsByPreference()
{
    QFETCH(int, sortBy);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, inactiveOrder);
    m_app->pref_manager()->m_trellsSortBy = sortBy;
    BuildFixture();
    for (int i = 0; i < 5; ++i) {
        PingCall(80);
        PingCall(9);
    }
    QCOMPARE(GroupIds(SystemGroup), order);
    QCOMPARE(GroupIds(InactiveGroup), inactiveOrder);

    m_window->slot_square_name_change(3, QStringLiteral("Aa"));
    QCOMPARE(m_window->TreeWiring().tree().find_unit_item(3, SystemGroup)->text(0),
             QString("Aa (Master)"));
    QCOMPARE(GroupIds(SystemGroup), sortBy == 0 ? order : (QList<int>{3, 12, 100}));
}

// Clearing the hide-offline preference shows the offline surface and every other child again;
// a surface that was hidden comes back; the online peripheral on the surface's address is hidden
// again by the next peripheral message, the offline one on that address never.
void tst_tcSystemTree::hideOfflineAndDuplicatePeripherals()
{
    BuildFixture();
    QTreeWidgetItem* offline = FindPath(Tree(), "System/Alpha/Surf: 0.0.0.0");
    QTreeWidgetItem* fader = FindPath(Tree(), "System/Alpha/Fader");
    m_app->pref_manager()->m_hideOffSurf[12] = false;
    Devices().slot_sys_pref_hideOffSurf_changed(12);
    QVERIFY(!offline->isHidden());
    QVERIFY(!fader->isHidden());
    m_app->pref_manager()->m_hideOffSurf[12] = true;
    Devices().slot_sys_pref_hideOffSurf_changed(12);
    QVERIFY(offline->isHidden());

    Devices().slot_square_3rdPartyInfo(12);
    QVERIFY(fader->isHidden());
    QVERIFY(!FindPath(Tree(), "System/Alpha/Spare")->isHidden());

    // A configured surface whose address text is no address is offline, never online.
    Unit(3).State().surfaceAddressText = QStringLiteral("not an address");
    m_app->pref_manager()->m_hideOffSurf[3] = true;
    Devices().slot_sys_pref_hideOffSurf_changed(3);
    QVERIFY(FindPath(Tree(), "System/Studio C (Master)/Surf: 10.0.0.5")->isHidden());
}

// A second peripheral message reuses the items even though the proxy's list was rebuilt; a device
// gone from the message keeps its item, and is skipped by the duplicate test, until it is deleted.
void tst_tcSystemTree::peripheralMessagesReuseItems()
{
    BuildFixture();
    QTreeWidgetItem* alpha = FindPath(Tree(), "System/Alpha");
    std::vector<tcPeripheralInfo> rebuilt = {Unit(12).State().peripherals[2]};
    rebuilt.front().name = "Mic 2";
    Unit(12).State().peripherals = rebuilt;
    Devices().slot_square_3rdPartyInfo(12);
    QCOMPARE(alpha->childCount(), 5);
    QVERIFY(FindPath(Tree(), "System/Alpha/Mic 2") != nullptr);
    QVERIFY(FindPath(Tree(), "System/Alpha/Fader") != nullptr);
    Devices().hide_duplicate_peripherals(alpha);

    Devices().slot_square_3rdPartyDel(12, 4);
    QVERIFY(FindPath(Tree(), "System/Alpha/Fader") == nullptr);
    QCOMPARE(alpha->childCount(), 4);
}

// Markers: a second PTP report adds no second marker and clearing removes it; a ready backup CPU
// leaves none. Cards: an empty key removes every card. AES67: deleting the last device hides the
// group; removing a unit takes its AES67 devices, and the group when they were the last.
void tst_tcSystemTree::markersAndCardsComeAndGo()
{
    BuildFixture();
    tcSystemTree& tree = m_window->TreeWiring().tree();
    tree.set_ptp_lock_lost(3, false);
    QTreeWidgetItem* studio = tree.find_unit_item(3, SystemGroup);
    QCOMPARE(studio->childCount(), 2);
    tree.set_ptp_lock_lost(3, true);
    QCOMPARE(studio->childCount(), 1);

    Unit(100).State().backupCpuReady = 1;
    Devices().slot_square_update_cpu(100);
    QTreeWidgetItem* mid = tree.find_unit_item(100, SystemGroup);
    QCOMPARE(mid->childCount(), 1);
    tcIddK7Gui::tcRQXInfo second;
    second.location = "Slot 2";
    Unit(100).State().cards["Slot 2"] = second;
    Devices().slot_square_RQX_info(100, "Slot 2");
    QCOMPARE(mid->childCount(), 2);
    Devices().slot_square_RQX_del(100, std::string());
    QCOMPARE(mid->childCount(), 0);

    QTreeWidgetItem* aes67 = tree.find_top_item(Aes67Group);
    Devices().slot_square_AES67_info(3, 1);
    QCOMPARE(aes67->childCount(), 2);
    Devices().slot_square_AES67_del(12, 3);
    QCOMPARE(aes67->childCount(), 1);
    QVERIFY(!aes67->isHidden());
    Devices().slot_square_AES67_info(12, 3);
    m_app->hub()->RemoveSquare(3);
    QCOMPARE(aes67->childCount(), 1);
    QVERIFY(!aes67->isHidden());
    m_app->hub()->RemoveSquare(12);
    QCOMPARE(aes67->childCount(), 0);
    QVERIFY(aes67->isHidden());
    QVERIFY(tree.find_unit_item(3, SystemGroup) == nullptr);
    Devices().slot_square_AES67_del(12, 3);
}

// Every id in use: the ping-called ones ascending, then the managed ones in the hub's order; the
// map holds the ping-called ones without proxy.
void tst_tcSystemTree::exportsIdLists()
{
    BuildFixture();
    PingCall(20);
    QList<int> list;
    m_window->export_trell_list(list);
    QCOMPARE(list, QList<int>({7, 20}) + m_app->hub()->SquareIds());
    QCOMPARE(m_app->hub()->SquareIds().size(), 3);
    QList<int> map;
    m_window->export_trell_map(map);
    QCOMPARE(map, (QList<int>{7, 20}));

    // Unit 7 gets a proxy: it leaves the inactive list and the ping-call count.
    Announce(7, "Seven");
    list.clear();
    m_window->export_trell_list(list);
    QCOMPARE(list, QList<int>({20}) + m_app->hub()->SquareIds());
    QVERIFY(m_app->hub()->SquareIds().contains(7));
    QVERIFY(m_window->TreeWiring().tree().find_top_item(InactiveGroup)->isHidden());
}

namespace {

IddTlnxLocator::tcDevInfo LocatorRecord(const char* vendor, int trellId, const char* state,
                                        uint8_t macByte, const char* name)
{
    IddTlnxLocator::tcDevInfo record;
    record.SetVendor(tcString(vendor));
    record.SetComponent(tcString("Play"));
    record.SetProduct(tcString(trell_model_name(14)));
    record.SetName(tcString(name));
    const uint8_t mac[6] = {0x00, 0x1F, 0x44, 0x47, 0xAB, macByte};
    record.SetMac(mac);
    record.AddDetail(tcString("TrellID"), tcString(std::to_string(trellId)));
    record.AddDetail(tcString("AnncState"), tcString(state));
    record.AddDetail(tcString("Configured"), tcString("yes"));
    return record;
}

} // namespace

QList<int> tst_tcSystemTree::GroupIds(int groupKind) const
{
    QList<int> ids;
    const QTreeWidgetItem* group = m_window->TreeWiring().tree().find_top_item(groupKind);
    for (int i = 0; i < group->childCount(); ++i)
        ids << group->child(i)->data(0, kRoleId).toInt();
    return ids;
}

void tst_tcSystemTree::BuildSortFixture()
{
    BuildFixture();
    for (const auto& [trellId, name] : {std::pair<int, const char*>{3, "Mu"}, {100, "Alto"}}) {
        tcIddK7Gui::tcAES67Info device;
        device.deviceNumber = 1;
        device.name = name;
        Unit(trellId).State().aes67Devices[1] = device;
        Devices().slot_square_AES67_info(trellId, 1);
    }
    for (int i = 0; i < 5; ++i) {
        PingCall(80);
        PingCall(9);
    }
    // Named by product and MAC: the MACs run against the ids.
    for (const auto& [trellId, macByte] :
         {std::pair<int, uint8_t>{20, 0x30}, {5, 0x10}, {300, 0x20}})
        m_window->TreeWiring().detached().add_detached_item(
            LocatorRecord("Quillfaire", trellId, "Idle", macByte, ""));
}

namespace {

const int kSortedGroups[] = {SystemGroup, Aes67Group, InactiveGroup, DetachedGroup};
// The sort fixture's groups by id and by name, in the order of kSortedGroups.
const QList<int> kById[] = {{3, 12, 100}, {3, 12, 100}, {7, 9, 80}, {5, 20, 300}};
const QList<int> kByName[] = {{12, 100, 3}, {100, 3, 12}, {7, 9, 80}, {5, 300, 20}};

} // namespace

// A kind sorts its group by the preference, "Detached Trells" by name whatever it is; any kind
// outside 0..4 sorts every group by the preference; 3 names no group and sorts nothing.
void tst_tcSystemTree::sortTreeItemByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sortBy");
    // Per group of kSortedGroups: "id", "name", or "-" when left as it was.
    QTest::addColumn<QStringList>("orders");

    const QStringList allByName{"name", "name", "name", "name"};
    const QStringList allById{"id", "id", "id", "id"};
    QTest::newRow("-1 all by name") << -1 << 1 << allByName;
    QTest::newRow("-1 all by id, detached too") << -1 << 0 << allById;
    QTest::newRow("0 detached by name") << 0 << 0 << QStringList{"-", "-", "-", "name"};
    QTest::newRow("1 system by id") << 1 << 0 << QStringList{"id", "-", "-", "-"};
    QTest::newRow("1 system by name") << 1 << 1 << QStringList{"name", "-", "-", "-"};
    QTest::newRow("2 aes67 by name") << 2 << 1 << QStringList{"-", "name", "-", "-"};
    QTest::newRow("3 no group") << 3 << 1 << QStringList{"-", "-", "-", "-"};
    QTest::newRow("4 inactive") << 4 << 1 << QStringList{"-", "-", "name", "-"};
    QTest::newRow("5 all by name") << 5 << 1 << allByName;
    QTest::newRow("5 all by id") << 5 << 0 << allById;
}

void tst_tcSystemTree::sortTreeItemByKind()
{
    QFETCH(int, kind);
    QFETCH(int, sortBy);
    QFETCH(QStringList, orders);
    BuildSortFixture();
    // Every group backwards, which is neither order, so that any sort shows.
    QList<QList<int>> before;
    for (const int groupKind : kSortedGroups) {
        QTreeWidgetItem* group = m_window->TreeWiring().tree().find_top_item(groupKind);
        const QList<QTreeWidgetItem*> children = group->takeChildren();
        for (QTreeWidgetItem* child : children)
            group->insertChild(0, child);
        before << GroupIds(groupKind);
    }
    m_app->pref_manager()->m_trellsSortBy = sortBy;
    m_window->TreeWiring().tree().sort_tree_item(kind);
    for (int i = 0; i < orders.size(); ++i) {
        const QList<int> expected = orders[i] == "id"     ? kById[i]
                                    : orders[i] == "name" ? kByName[i]
                                                          : before[i];
        QCOMPARE(GroupIds(kSortedGroups[i]), expected);
    }
}

// The preferences page changing "TrellsSortBy" sorts every group in the new order, and back.
void tst_tcSystemTree::preferenceChangeSortsEveryGroup()
{
    BuildSortFixture();
    for (const int sortBy : {1, 0}) {
        m_app->pref_manager()->m_trellsSortBy = sortBy;
        m_window->slot_pref_trl_sortby_change();
        for (size_t i = 0; i < std::size(kSortedGroups); ++i)
            QCOMPARE(GroupIds(kSortedGroups[i]), sortBy == 0 ? kById[i] : kByName[i]);
    }
}

// Units the locator reports: ours that are not announced as connected, or connected but not the
// managed unit of that id and MAC, are listed under "Detached Trells" by product, MAC and name; a
// removed record, a unit that gets its proxy and a locator ping take them away.
void tst_tcSystemTree::detachedUnitsFollowTheLocator()
{
    BuildFixture();
    QTreeWidgetItem* group = m_window->TreeWiring().tree().find_top_item(DetachedGroup);
    const auto idle = LocatorRecord("Quillfaire", 21, "Idle", 0x21, "<Rack & 5>");
    Unit(12).State().macText = QStringLiteral("00:1F:44:47:AB:00");
    m_locator->OnDevInfo(0x0A000015, LocatorRecord("Other", 22, "Idle", 0x22, ""), 0);
    m_locator->OnDevInfo(0x0A00000C, LocatorRecord("Quillfaire", 12, "Connected", 0, ""), 0);
    m_locator->OnDevInfo(0x0A000016, LocatorRecord("Quillfaire", 12, "Connected", 0x0C, ""), 0);
    m_locator->OnDevInfo(0x0A000014, idle, 0);
    QTRY_COMPARE(group->childCount(), 2);
    QVERIFY(!group->isHidden());
    const QString model = trell_model_name(14);
    QTreeWidgetItem* rack = group->child(1);
    QCOMPARE(rack->text(0), model + " / 00:1F:44:47:AB:21 / <Rack & 5>");
    QCOMPARE(rack->toolTip(0), "<p>" + rack->text(0).toHtmlEscaped() + "</p>");
    QCOMPARE(rack->data(0, kRoleKind).toInt(), int(DetachedTrellItem));
    QCOMPARE(rack->data(0, kRoleId).toInt(), 21);
    QCOMPARE(rack->data(0, kRoleSubId).toInt(), 21);
    QCOMPARE(rack->data(0, kRoleMac).toString(), QString("00:1F:44:47:AB:21"));
    QCOMPARE(group->child(0)->text(0), model + " / 00:1F:44:47:AB:0C");

    m_locator->OnDevRemoved(0x0A000016,
                            LocatorRecord("Quillfaire", 12, "Connected", 0x0C, "").GetCrc());
    QTRY_COMPARE(group->childCount(), 1);

    // Unit 21 is announced with that MAC and gets its proxy.
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = 21;
    announce.name = "Rack 5";
    announce.ipAddress = 0x7F000001;
    announce.mac = {0x00, 0x1F, 0x44, 0x47, 0xAB, 0x21};
    std::vector<uint8_t> body;
    announce.Encode(body);
    m_window->TreeWiring().presence().process_trell_announce(body.data(), int(body.size()));
    QCOMPARE(group->childCount(), 0);
    QVERIFY(group->isHidden());

    m_locator->OnDevInfo(0x0A000017, LocatorRecord("Quillfaire", 30, "Idle", 0x30, ""), 0);
    QTRY_COMPARE(group->childCount(), 1);
    QVERIFY(!m_locator->send_ping());
    QTRY_COMPARE(group->childCount(), 0);
    QVERIFY(group->isHidden());
}

// A ping call counts the unit its header names, with or without a name in the record; a header
// naming no unit of the range is dropped with one warning.
// A PC driver that the locator reports at this PC's card address is warned about, also when the
// locator knew it before the window was built (the window takes the locator's list as it builds).
void tst_tcSystemTree::pcDriverAtThisCardIsWarnedAbout_data()
{
    QTest::addColumn<bool>("knownBeforeTheWindow");
    QTest::newRow("reported to the window") << false;
    QTest::newRow("known before the window") << true;
}

void tst_tcSystemTree::pcDriverAtThisCardIsWarnedAbout()
{
    QFETCH(bool, knownBeforeTheWindow);
    IddTlnxLocator::tcDevInfo driver;
    driver.SetProduct(tcString("PC Drvr"));
    driver.SetName(tcString("Studio PC"));
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Ignore;
    if (knownBeforeTheWindow) {
        m_window.reset();
        m_locator->OnDevInfo(0x7F000001, driver, 0);
        m_window = MakeWindow(WindowSeams());
    } else {
        m_locator->OnDevInfo(0x7F000001, driver, 0);
    }
    QTRY_COMPARE(m_fixture.m_asker->m_boxes.size(), 1);
    QCOMPARE(m_fixture.m_asker->m_boxes[0].title, QStringLiteral("Local PC Driver Detected"));
    QVERIFY(m_fixture.m_asker->m_boxes[0].text.contains("(Studio PC)"));
}

void tst_tcSystemTree::pingCallsCountTheCallingUnit()
{
    tcIddK7Gui::tcPingCall call;
    call.unitId = 5;
    std::vector<uint8_t> body;
    call.Encode(body);
    for (int i = 0; i < 5; ++i)
        m_window->TreeWiring().presence().process_ping_call(body.data(), int(body.size()), 6);
    const QTreeWidgetItem* inactive = m_window->TreeWiring().tree().find_top_item(InactiveGroup);
    QCOMPARE(inactive->childCount(), 1);
    QCOMPARE(inactive->child(0)->text(0), QString("006"));

    QTest::ignoreMessage(QtWarningMsg, "Announcement of unit 0 dropped: unit id 0 is outside 1 to "
                                       "1021");
    for (int i = 0; i < 5; ++i)
        m_window->TreeWiring().presence().process_ping_call(body.data(), int(body.size()), 0);
    QList<int> ids;
    m_window->export_trell_list(ids);
    QCOMPARE(ids, QList<int>{6});
}

// Images of the tree for a person to look at: the mixed fixture by id and by name.
void tst_tcSystemTree::dragPayloads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("surfaceZero");
    QTest::addColumn<QString>("format");
    QTest::newRow("unit") << "System/Alpha" << false << tcMimeTrell::kFormatId;
    QTest::newRow("surface of a unit with surface 0")
        << "System/Alpha/Desk: 10.0.0.7" << true << tcMimeSurface::kFormatName;
    QTest::newRow("surface of a unit without surface 0")
        << "System/Alpha/Desk: 10.0.0.7" << false << "";
    QTest::newRow("group") << "System" << false << "";
    QTest::newRow("peripheral") << "System/Alpha/Mic" << false << "";
    QTest::newRow("inactive unit") << "Inactive/007" << false << "";
}

// A unit or a surface of a managed unit carries its payload; nothing else does.
void tst_tcSystemTree::dragPayloads()
{
    QFETCH(QString, path);
    QFETCH(bool, surfaceZero);
    QFETCH(QString, format);
    BuildFixture();
    if (surfaceZero)
        Unit(12).State().surfaces[0].surfaceId = 0;
    QTreeWidgetItem* item = FindPath(Tree(), path);
    QVERIFY(item != nullptr);
    Tree().setCurrentItem(item);
    const std::unique_ptr<QMimeData> mime(m_window->TreeWiring().tree().tree_mime_data());
    QCOMPARE(mime != nullptr, !format.isEmpty());
    if (mime != nullptr)
        QVERIFY(mime->hasFormat(format));
}

// A drag starts only after a left-button press and a move of the start distance, once per press.
void tst_tcSystemTree::dragNeedsTheLeftButtonAndDistance()
{
    tcRecordingTree tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"unit"}));
    tree.resize(200, 100);
    tree.show();
    int asked = 0;
    tree.SetPayloadSource([&asked] {
        ++asked;
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/test"), "x");
        return mime;
    });
    QWidget* viewport = tree.viewport();
    const QPoint start = tree.visualItemRect(tree.topLevelItem(0)).center();
    const int far = QApplication::startDragDistance() + 2;
    const auto move = [&](const QPoint& to) {
        QMouseEvent event(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };

    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, start);
    move(start + QPoint(far, 0));
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, start);
    QCOMPARE(asked, 0);

    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    move(start + QPoint(1, 0));
    QCOMPARE(asked, 0);
    move(start + QPoint(far, 0));
    move(start + QPoint(far + 5, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(asked, 1);
    QCOMPARE(tree.m_drags, QStringList{"text/test"});
}

// The fixture's tree as the operator sees it at 360 x 520 with every item expanded: each shown
// row wholly on view with its icon and its whole text, in the order of the sort preference, by id
// and then by name. The pictures are saved for a person to look at.
void tst_tcSystemTree::savesTreeImages()
{
    BuildFixture();
    QTreeWidget& tree = Tree();
    tree.resize(360, 520);
    tree.expandAll();
    const QStringList masterRows{"  Studio C (Master)", "    Surf: 10.0.0.5", "    PTP Lock Lost!"};
    const QStringList alphaRows{"  Alpha", "    Desk: 10.0.0.7", "    Spare", "    Mic"};
    const QStringList midRows{"  Mid", "    Backup CPU is not ready!", "    Slot 1 : 10.0.1.1"};
    const QStringList otherGroups{"AES67 Devices", "  Stage Box", "Inactive", "  007"};
    const auto looked = [&](const QStringList& systemRows, const QString& picture) {
        QCOMPARE(RowsOnView(tree), QStringList{"System"} + systemRows + otherGroups);
        for (QTreeWidgetItemIterator it(&tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
            const QImage icon = (*it)->icon(0).pixmap(tree.iconSize()).toImage();
            QVERIFY2(ScreenChecks::ShowsADrawing(icon), qPrintable((*it)->text(0)));
        }
        QCOMPARE(ScreenChecks::CutTexts(tree), QString());
        QVERIFY(tree.grab().save(QCoreApplication::applicationDirPath() + picture));
    };
    looked(masterRows + alphaRows + midRows, "/system-tree.png");
    m_app->pref_manager()->m_trellsSortBy = 1;
    m_window->slot_pref_trl_sortby_change();
    looked(alphaRows + midRows + masterRows, "/system-tree-by-name.png");
}

QTEST_MAIN(tst_tcSystemTree)
#include "tst_tcSystemTree.moc"
