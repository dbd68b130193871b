// The "Devices" table of the System View over units that only the hub's face knows: what each unit
// contributes and in which order, the cells and roles, the kind filter and the numeric address
// order.
#include "gui/monitoring/tcDeviceModel.h"

#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QtTest>

#include <memory>

namespace {

// Capability bit 1 of the first word: the unit has a surface attached directly.
constexpr uint32_t kAttachedSurface = 1u << 1;
// Bit 2 of the second word: the unit does no surface handling.
constexpr uint32_t kNoSurfaceHandling = 1u << 2;

tcIddK7Gui::tcTrellAnnounce Unit(int id, uint32_t flags, uint32_t flags2, uint32_t surfaceAddress)
{
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(id);
    announce.info.featureFlags = flags;
    announce.info.featureFlags2 = flags2;
    announce.element60 = surfaceAddress;
    return announce;
}

tcSurfaceInfo Surface(uint32_t id, uint32_t address, const char* name)
{
    tcSurfaceInfo surface;
    surface.surfaceId = id;
    surface.ipAddress = address;
    surface.name = name;
    return surface;
}

tcPeripheralInfo Peripheral(uint8_t id, uint32_t address, bool connected, const char* name)
{
    tcPeripheralInfo device;
    device.deviceNumber = id;
    device.ipAddress = address;
    device.connected = connected;
    device.name = name;
    return device;
}

tcIddK7Gui::tcAES67Info Aes67(uint8_t id, uint32_t address, const char* name)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = id;
    device.ipAddress = address;
    device.name = name;
    return device;
}

tcOrqConn Orq(uint32_t id, uint32_t address, const char* identity)
{
    tcOrqConn connection;
    connection.id = id;
    connection.ipAddress = address;
    connection.name = identity;
    return connection;
}

tcIddK7Gui::tcRQXInfo Card(const char* location, uint32_t address, bool online)
{
    tcIddK7Gui::tcRQXInfo card;
    card.location = location;
    card.ipAddress = address;
    card.statusOn = online;
    return card;
}

QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data(role).toString();
    return texts;
}

} // namespace

class tst_tcSysViewDevices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unitRowsInPageOrder();
    void attachedSurface_data();
    void attachedSurface();
    void cellsAndRoles();
    void kindFilterAndAddressOrder();

private:
    // Unit 3 has every kind of device; unit 4 one AES67 device and one peripheral.
    void AddStudioUnits();
    void Fill(tcDeviceModel& model) const
    {
        for (const int id : m_units->SquareIds()) {
            for (const tcDeviceRow& row : UnitDeviceRows(*m_units->GetSquare(id)))
                model.AppendRow(row);
        }
    }

    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
};

void tst_tcSysViewDevices::init()
{
    m_units = std::make_unique<tcFakeHubReader>();
    m_prefs = std::make_unique<tcTestPrefs>();
    m_prefs->Prefs().m_trellColors[3] = QColor(Qt::darkBlue);
    m_prefs->Prefs().m_trellColors[4] = QColor(Qt::darkRed);
}

void tst_tcSysViewDevices::cleanup()
{
    m_prefs.reset();
    m_units.reset();
}

void tst_tcSysViewDevices::AddStudioUnits()
{
    tcSquare& three = m_units->AddUnit(Unit(3, kAttachedSurface, 0, 0xC0A80105));
    tcSquareState& state = three.State();
    state.surfaces = {Surface(7, 0x0A00000A, "Desk"), Surface(8, 0, "Spare desk")};
    state.peripherals = {Peripheral(2, 0x0A000009, true, "Codec")};
    state.aes67Devices[5] = Aes67(5, 0x0A000010, "Player");
    state.orqConnections = {
        Orq(12, 0x0A000020, "vendor=\"Acme\" name=\"Automation\" product=\"Box\"")};
    state.cards["Slot 2"] = Card("Slot 2", 0x0A000030, true);
    state.cards["Slot 1"] = Card("Slot 1", 0x0A000031, false);

    tcSquare& four = m_units->AddUnit(Unit(4, 0, 0, 0));
    four.State().aes67Devices[1] = Aes67(1, 0x0A000002, "Mic box");
    four.State().peripherals = {Peripheral(0, 0x0A000003, false, "Phone")};
}

// The page lists a unit's devices kind by kind, each list in the proxy's order (the RQX cards by
// location), after the surface attached to the unit itself.
void tst_tcSysViewDevices::unitRowsInPageOrder()
{
    AddStudioUnits();
    const QList<tcDeviceRow> three = UnitDeviceRows(*m_units->GetSquare(3));
    QStringList names;
    QList<int> types;
    QList<int> ids;
    QList<bool> states;
    for (const tcDeviceRow& row : three) {
        names << row.name;
        types << row.type;
        ids << row.id;
        states << row.status;
        QCOMPARE(row.host, 3);
    }
    QCOMPARE(names, QStringList({"Surf: 192.168.1.5", "Desk", "Spare desk", "Codec", "Player",
                                 "Automation", "Slot 1", "Slot 2"}));
    QCOMPARE(types, QList<int>({0, 0, 0, 1, 2, 3, 4, 4}));
    QCOMPARE(ids, QList<int>({0, 7, 8, 2, 5, 12, 0, 0}));
    QCOMPARE(states, QList<bool>({true, true, false, true, false, true, false, true}));
    QCOMPARE(three[0].ip, 0xC0A80105u);

    const QList<tcDeviceRow> four = UnitDeviceRows(*m_units->GetSquare(4));
    QCOMPARE(four.size(), 2);
    QCOMPARE(four[0].type, int(tcDeviceRow::kPeripheral));
    QCOMPARE(four[1].type, int(tcDeviceRow::kAes67));
}

void tst_tcSysViewDevices::attachedSurface_data()
{
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<uint32_t>("flags2");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("status");
    QTest::newRow("attached") << kAttachedSurface << 0u << 0xC0A80105u << "Surf: 192.168.1.5"
                              << true;
    QTest::newRow("none configured: red")
        << kAttachedSurface << 0u << 0u << "Surf: 0.0.0.0" << false;
    QTest::newRow("no surface handling")
        << kAttachedSurface << kNoSurfaceHandling << 0xC0A80105u << "" << false;
    QTest::newRow("no attached surface") << 0u << 0u << 0xC0A80105u << "" << false;
}

void tst_tcSysViewDevices::attachedSurface()
{
    QFETCH(uint32_t, flags);
    QFETCH(uint32_t, flags2);
    QFETCH(uint32_t, address);
    QFETCH(QString, name);
    QFETCH(bool, status);
    const QList<tcDeviceRow> rows =
        UnitDeviceRows(m_units->AddUnit(Unit(3, flags, flags2, address)));
    if (name.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, name);
    QCOMPARE(rows[0].status, status);
    QCOMPARE(rows[0].ip, address);
    QCOMPARE(rows[0].id, 0);
}

void tst_tcSysViewDevices::cellsAndRoles()
{
    AddStudioUnits();
    tcDeviceModel model(*m_units, &m_prefs->Prefs(), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Fill(model);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(Column(model, tcDeviceModel::kColType),
             QStringList({"Surface", "Surface", "Surface", "Peripheral", "AES67", "ORQ", "RQX Card",
                          "RQX Card", "Peripheral", "AES67"}));
    QCOMPARE(Column(model, tcDeviceModel::kColId),
             QStringList({"", "7", "8", "2", "5", "12", "", "", "", "1"}));
    QCOMPARE(model.index(0, tcDeviceModel::kColAddress).data().toString(),
             QStringLiteral("192.168.1.5"));
    // An AES67 device reports no state: its cell is false, which the table saves as such.
    QCOMPARE(model.index(4, tcDeviceModel::kColStatus).data().toString(), QStringLiteral("false"));
    QCOMPARE(model.index(5, tcDeviceModel::kColStatus).data().toString(), QStringLiteral("true"));
    QCOMPARE(model.index(9, tcDeviceModel::kColHost).data().toString(), QStringLiteral("Unit 4"));
    QCOMPARE(
        model.index(9, tcDeviceModel::kColName).data(Qt::ForegroundRole).value<QBrush>().color(),
        QColor(Qt::darkRed));
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kAddressRole).toUInt(), 0x0A000002u);
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kHostRole).toInt(), 4);
    QCOMPARE(model.index(9, 0).data(tcDeviceModel::kTypeRole).toInt(), int(tcDeviceRow::kAes67));
    QCOMPARE(model.headerData(tcDeviceModel::kColHost, Qt::Horizontal).toString(),
             QStringLiteral("Host Trell"));

    // A unit that left keeps its rows with no host name.
    m_units->RemoveUnit(4);
    QCOMPARE(model.index(9, tcDeviceModel::kColHost).data().toString(), QString());
    model.RemoveAllRows();
    QCOMPARE(model.rowCount(), 0);
    model.RemoveAllRows();
}

// The filter hides exactly the excluded kinds while it is on; off, it hides nothing whatever is
// excluded. Addresses sort as numbers.
void tst_tcSysViewDevices::kindFilterAndAddressOrder()
{
    AddStudioUnits();
    tcDeviceModel model(*m_units, &m_prefs->Prefs(), nullptr);
    tcDeviceSortFilterProxyModel proxy(nullptr);
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Fill(model);

    proxy.SetFilterOn(true);
    QCOMPARE(proxy.rowCount(), 10);
    proxy.SetExcludedTypes({tcDeviceRow::kAes67});
    QCOMPARE(proxy.rowCount(), 8);
    QVERIFY(!Column(proxy, tcDeviceModel::kColType).contains(QStringLiteral("AES67")));
    proxy.SetFilterOn(false);
    QCOMPARE(proxy.rowCount(), 10);
    proxy.SetFilterOn(true);
    proxy.SetExcludedTypes({tcDeviceRow::kSurface, tcDeviceRow::kPeripheral, tcDeviceRow::kAes67,
                            tcDeviceRow::kOrq, tcDeviceRow::kRqxCard});
    QCOMPARE(proxy.rowCount(), 0);
    proxy.SetExcludedTypes({});

    proxy.sort(tcDeviceModel::kColAddress, Qt::AscendingOrder);
    const QStringList addresses = Column(proxy, tcDeviceModel::kColAddress);
    QCOMPARE(addresses.mid(0, 6), QStringList({"0.0.0.0", "10.0.0.2", "10.0.0.3", "10.0.0.9",
                                               "10.0.0.10", "10.0.0.16"}));
    QCOMPARE(addresses.last(), QStringLiteral("192.168.1.5"));
}

QTEST_MAIN(tst_tcSysViewDevices)
#include "tst_tcSysViewDevices.moc"
