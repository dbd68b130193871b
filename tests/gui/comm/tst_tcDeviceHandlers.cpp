/*
 * Feeds reports of an emulated unit to the hub and checks which signal comes out and what is left
 * in the unit's state, the system state or the database. One table of reports serves two tests:
 * one sends each row over the link of a started unit, the other hands the same rows to the
 * handlers under an id that has no proxy. The remaining tests send series of reports whose outcome
 * depends on what came before. They share one fixture, reset before each run, and Probe() turns
 * stored state into text so that one comparison covers content and order.
 */
#include "gui/comm/tcDeviceHandlers.h"

#include "common/core/DeviceMessages.h"
#include "common/core/FileTransferMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalId.h"
#include "common/core/TlvFields.h"
#include "gui/comm/tcHubView.h"
#include "gui/db/tcDbController.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"

#include <QSignalSpy>

#include <map>
#include <string>
#include <utility>
#include <vector>

// Lets a std::string sit in a QVariant, which is how QSignalSpy keeps signal arguments and how
// ArgText recognises them.
Q_DECLARE_METATYPE(std::string)

namespace {

using DbTest::Rows;

// The expected emissions and log texts spell this number out ("7,9", "7,slot 1"), so they have to
// change together with it.
constexpr int kUnit = 7;
// No proxy ever has this id.
constexpr int kStrayUnit = 99;
// Goes into the view's system tab or square page in rows where that one should play no part.
constexpr int kNoPage = -1;

// The messages a unit without a proxy still has applied: they concern the whole system.
const QList<int> kAppliedWithoutProxy = {22, 23, 24, 50, 53, 58, 62, 63, 93};

template <class tRecord>
QByteArray Body(const tRecord& record)
{
    std::vector<uint8_t> out;
    (void)record.Encode(out);
    // The constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
}

// Table columns carry bodies as QByteArray, a type QVariant already knows; Vector() turns them
// back into what the hub takes.
QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> Vector(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Ids made here belong to the reporting unit. That matters where a replace-all report drops the
// sender's rows and has to leave those of other units.
uint32_t Sig(uint32_t number)
{
    return MakeSigId(kUnit, 0, 0, number);
}

tcPeripheralInfo Peripheral(uint8_t deviceNumber, const char* name)
{
    tcPeripheralInfo device;
    device.deviceNumber = deviceNumber;
    device.ipAddress = 0x0A000000u + deviceNumber;
    device.name = name;
    return device;
}

// An empty list makes the report that removes every device of the unit.
QByteArray Peripherals(std::vector<tcPeripheralInfo> devices)
{
    tcIddK7Gui::tcPeripheralList list;
    list.devices = std::move(devices);
    return Body(list);
}

// The cards all share one address, shown as a000063 by the probe, so tests tell them apart by
// location alone.
tcIddK7Gui::tcRQXInfo Card(const char* location)
{
    tcIddK7Gui::tcRQXInfo card;
    card.location = location;
    card.ipAddress = 0x0A000063;
    return card;
}

// An empty location asks for all cards of the unit to be deleted.
QByteArray CardDelete(const char* location)
{
    tcIddK7Gui::tcRQXDelete record;
    record.location = location;
    return Body(record);
}

// The log words the status: 0 becomes Good, 1 Warning and 2 Error. An empty message leaves the
// "message:" part out of the line.
tcSurfaceInfo Surface(uint32_t id, uint32_t address, const char* name, uint8_t status,
                      const char* message)
{
    tcSurfaceInfo surface;
    surface.surfaceId = id;
    surface.ipAddress = address;
    surface.name = name;
    surface.status = status;
    surface.message = message;
    return surface;
}

// One chunk of message 94 or 95 as a unit sends it; the replace-all flag leads an opening chunk.
QByteArray Aes67Chunk(bool open, bool close, bool replaceAll,
                      const std::vector<std::pair<uint32_t, bool>>& entries)
{
    // With neither mark the body holds bare entries, which is how a middle chunk of a longer
    // series looks.
    std::vector<uint8_t> body;
    // The flag is written only together with the opening mark, so replaceAll has no effect on the
    // bytes when open is false.
    if (open)
        body = El(tcIddK7Gui::tcAES67Visible::kElemReplaceAll, {uint8_t(replaceAll)}) +
               Marker(tcIddK7Gui::tcAES67Visible::kLayout.opening);
    // Each entry is encoded on its own first, because its element wraps the finished bytes.
    for (const auto& [id, visible] : entries) {
        std::vector<uint8_t> inner;
        TlvEncodeFields(tcIddK7Gui::tcAES67VisEntry{id, visible}, inner);
        body = body + El(tcIddK7Gui::tcAES67Visible::kLayout.entry, inner);
    }
    if (close)
        body = body + Marker(tcIddK7Gui::tcAES67Visible::kLayout.closing);
    return Bytes(body);
}

// One chunk of message 50.
QByteArray AssocChunk(bool open, bool close, const std::list<tcAssociatedConnections>& sets)
{
    using tcIddK7Gui::tcAssocConnList;
    std::vector<uint8_t> body;
    if (open)
        body = Marker(tcAssocConnList::kLayout.opening);
    for (const tcAssociatedConnections& set : sets) {
        // An entry has the same encoding as the whole body of message 63, so the same record type
        // serves for both.
        tcIddK7Gui::tcAssocConnAdd add;
        add.set = set;
        std::vector<uint8_t> inner;
        add.Encode(inner);
        body = body + El(tcAssocConnList::kLayout.entry, inner);
    }
    if (close)
        body = body + Marker(tcAssocConnList::kLayout.closing);
    return Bytes(body);
}

// Takes the registered custom types apart by hand, since QVariant::toString() gives an empty text
// for a type it has no conversion for. A signal with a new record type needs its own branch here.
// Numbers come out in decimal: 0x55 in an ack reads as 85.
QString ArgText(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<std::string>())
        return QString::fromStdString(value.value<std::string>());
    if (value.userType() == qMetaTypeId<tcIddK7Gui::tcFileXAck>()) {
        const auto ack = value.value<tcIddK7Gui::tcFileXAck>();
        return QStringLiteral("ack %1/%2 %3")
            .arg(ack.element139)
            .arg(ack.element140)
            .arg(QString::fromStdString(ack.element142));
    }
    if (value.userType() == qMetaTypeId<tcIddK7Gui::tcFileXData>()) {
        const auto data = value.value<tcIddK7Gui::tcFileXData>();
        // Only the number and the size of the block enter the text, so its contents are not
        // compared.
        return QStringLiteral("block %1 of %2 bytes").arg(data.blockNumber).arg(data.block.size());
    }
    return value.toString();
}

// Every emission as its arguments joined by ",".
QStringList Emissions(const QSignalSpy& spy)
{
    // A signal without arguments yields one empty text per emission. An expectation of {""}
    // therefore means "emitted once", while {} means "not emitted".
    QStringList emissions;
    for (const QList<QVariant>& arguments : spy) {
        QStringList texts;
        for (const QVariant& argument : arguments)
            texts << ArgText(argument);
        emissions << texts.join(QLatin1Char(','));
    }
    return emissions;
}

// Lower case, without prefix or leading zeros, which matches SQLite's printf('%x') in Probe(), so
// ids from code and database compare as text.
QString Hex(uint32_t id)
{
    return QString::number(id, 16);
}

} // namespace

// The handlers driven through the hub by reports of an emulated unit over its link.
class tst_tcDeviceHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Signal arguments are looked up by type name at run time; without this the spies could
        // not record the card signals, which carry a std::string.
        qRegisterMetaType<std::string>("std::string");
        // A failure here keeps Qt Test from running any of the test functions.
        QVERIFY(m_fixture.Open());
    }
    // Qt Test calls this before each table row as well as before each plain test, so a row can't
    // see what the row before it stored. The associated connections live in the salvos, which is
    // why these are reset too.
    void init()
    {
        m_fixture.Reset();
        m_fixture.m_db.m_system.salvos.Reset();
    }
    // Runs after a failed check as well, which leaves a test early, so stopping the unit belongs
    // here and not at the end of each test. It also runs after withoutProxy, which starts no unit.
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void report_data();
    void report();
    // Both tests use one table, so a new row is checked with and without a proxy. If its message
    // is to be applied without a proxy, its id must also go into kAppliedWithoutProxy.
    void withoutProxy_data() { report_data(); }
    void withoutProxy();

    void peripheralsReplacedPerDeviceThenEmptied();
    void aes67DeviceDeletedOnlyWhenHeld();
    void cardDeleteOneOrAll();
    void connectedSurfacesLogged();
    void assocConnListCommitsAtCloseMark();
    void aes67VisibilityWrittenAtEndMark();
    void aes67VisibilityReplacesOnlyTheUnitsRows_data();
    void aes67VisibilityReplacesOnlyTheUnitsRows();
    void fileTransferPointerValidDuringDelivery();

private:
    // Dereferences what the hub returns, so the unit must have been started. The rows that
    // withoutProxy probes read the system or the database and don't come through here.
    tcSquare& Unit() { return *m_fixture.m_hub->GetSquare(kUnit); }
    tcAppGlobalBase& App() { return m_fixture.m_db.m_app; }
    bool Report(uint16_t msgId, const QByteArray& body)
    {
        return m_fixture.Report(kUnit, msgId, Vector(body));
    }
    // What the table's `probe` names, as one text.
    QString Probe(const QString& what);

    tcHubFixture m_fixture;
};

// Joins the items in the order they are stored, so a comparison also checks order. A name without
// a branch here gives an empty text, as does the empty name used by rows that store nothing worth
// checking.
QString tst_tcDeviceHandlers::Probe(const QString& what)
{
    QStringList items;
    if (what == "peripherals") {
        for (const tcPeripheralInfo& device : Unit().State().peripherals)
            items << QStringLiteral("%1 %2").arg(device.deviceNumber).arg(device.name.c_str());
    } else if (what == "aes67 devices") {
        // The key and the device's own number are both shown, so they can be seen to agree.
        // Devices come out by key: 4 reported before 2 still reads as 2, then 4, unlike the
        // peripherals, which keep list order.
        for (const auto& [id, device] : Unit().State().aes67Devices)
            items << QStringLiteral("%1 %2 %3 %4")
                         .arg(id)
                         .arg(device.deviceNumber)
                         .arg(Hex(device.ipAddress), device.name.c_str());
    } else if (what == "orq") {
        for (const tcOrqConn& connection : Unit().State().orqConnections)
            items << QStringLiteral("%1 %2").arg(connection.id).arg(connection.name.c_str());
    } else if (what == "surfaces") {
        for (const tcSurfaceInfo& surface : Unit().State().surfaces)
            items << QStringLiteral("%1 %2").arg(surface.surfaceId).arg(surface.name.c_str());
    } else if (what == "cards") {
        for (const auto& [location, card] : Unit().State().cards)
            items << QStringLiteral("%1 %2").arg(location.c_str(), Hex(card.ipAddress));
    } else if (what == "transform") {
        const auto& transform = Unit().State().streamTransform;
        items << QStringLiteral("%1/%2")
                     .arg(transform.translatorsInUse)
                     .arg(transform.translatorsAvailable);
    } else if (what == "player") {
        const auto& player = Unit().State().clipPlayerStatus;
        items << QStringLiteral("track %1 state %2").arg(player.track).arg(player.state);
    } else if (what == "default aes67") {
        // This reads the fixture's hub. A test that builds its own hub must look at that hub's
        // system state instead.
        const auto& visible = m_fixture.m_hub->SystemState().defaultAes67Visible;
        items << QStringLiteral("%1 %2").arg(visible.element379).arg(visible.element380);
    } else if (what == "aes67 src" || what == "aes67 dst") {
        // Columns are joined by "|", so a visible signal reads as its hex id followed by "|1".
        // Ordering by [ID] makes the text follow the order in which the rows were stored.
        return Rows(QStringLiteral("SELECT printf('%x', [SigId]), [Visible] FROM %1 ORDER BY [ID]")
                        .arg(what == "aes67 src" ? "SigAes67VisSrc" : "SigAes67VisDst"))
            .join(QLatin1Char(','));
    } else if (what == "visibility") {
        // One database row per source: destination, 1 for visible or 0 for not, then the source.
        return Rows(QStringLiteral("SELECT printf('%x', [DstId]), [Yes], printf('%x', [SrcId]) "
                                   "FROM Visibility ORDER BY [ID]"))
            .join(QLatin1Char(','));
    } else if (what == "assoc") {
        // A set reads as trigger destination/source and then destination<source of each
        // connection: 0x10, 0x20 with 0x30, 0x40 gives "10/20: 30<40". The bool of a connection is
        // not part of the text.
        for (const tcAssociatedConnections& set :
             m_fixture.m_db.m_system.salvos.GetAssocConnections(true)) {
            QStringList connections;
            for (const tcConnection& connection : set.connections)
                connections << Hex(connection.dstId) + "<" + Hex(connection.srcId);
            items << QStringLiteral("%1/%2: %3")
                         .arg(Hex(set.triggerDstId), Hex(set.triggerSrcId), connections.join(' '));
        }
    }
    return items.join(QLatin1Char(','));
}

// One report per message id: the signal it must (or must not) emit and what it leaves stored.
void tst_tcDeviceHandlers::report_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("body");
    // These two columns set which page the view claims to show. Some signals are sent only while
    // their page is shown, whereas the state has to be stored on either page.
    QTest::addColumn<int>("systemTab");
    QTest::addColumn<int>("squarePage");
    // Holds the plain signature; the tests add the prefix that QSignalSpy expects.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QStringList>("emissions");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("state");

    const int info = tcHubView::kSystemInfoPage;
    const int aes67Page = tcHubView::kAes67VisibilityPage;
    const int visibilities = tcHubView::kVisibilitiesPage;

    // Two devices in one report make a single emission, since the signal names the unit and not
    // the device.
    QTest::newRow("39 peripheral info")
        << 39 << Peripherals({Peripheral(3, "Codec"), Peripheral(5, "Phone")}) << 0 << kNoPage
        << QByteArray("sig_square_3rdParty_info(int)") << QStringList{"7"} << "peripherals"
        << "3 Codec,5 Phone";
    QTest::newRow("40 peripheral del of a device not held still signals")
        << 40 << Body(tcIddK7Gui::tcPeripheralDel{{}, 9}) << 0 << kNoPage
        << QByteArray("sig_square_3rdParty_del(int,int)") << QStringList{"7,9"} << "peripherals"
        << "";
    // Messages 40 and 55 share a record type but differ here: the deletion of an unknown
    // peripheral is signalled, that of an unknown AES67 device is not.
    QTest::newRow("55 AES67 del of a device not held is silent")
        << 55 << Body(tcIddK7Gui::tcPeripheralDel{{}, 4}) << 0 << kNoPage
        << QByteArray("sig_square_AES67_del(int,int)") << QStringList{} << "aes67 devices"
        << "";
    QTest::newRow("57 AES67 info")
        << 57 << Body(tcIddK7Gui::tcAES67Info{{}, 4, 0x0A000004, "Stagebox"}) << 0 << kNoPage
        << QByteArray("sig_square_AES67_info(int,int)") << QStringList{"7,4"} << "aes67 devices"
        << "4 4 a000004 Stagebox";

    tcIddK7Gui::tcOrqConnList orq;
    orq.connections = {tcOrqConn{1, 0x0A000001, 2, "Automation"}, tcOrqConn{2, 0, 1, "Backup"}};
    QTest::newRow("60 automation connections")
        << 60 << Body(orq) << 0 << kNoPage << QByteArray("sig_square_orq_info(int)")
        << QStringList{"7"} << "orq"
        << "1 Automation,2 Backup";

    tcIddK7Gui::tcSurfaceList surfaces;
    surfaces.surfaces = {Surface(11, 0x0A000002, "Desk", 0, "")};
    QTest::newRow("64 connected surfaces")
        << 64 << Body(surfaces) << 0 << kNoPage << QByteArray("sig_square_surface_connections(int)")
        << QStringList{"7"} << "surfaces"
        << "11 Desk";
    QTest::newRow("80 card info") << 80 << Body(Card("slot 1")) << 0 << kNoPage
                                  << QByteArray("sig_square_RQX_info(int,std::string)")
                                  << QStringList{"7,slot 1"} << "cards"
                                  << "slot 1 a000063";
    QTest::newRow("81 card delete of a card not held still signals")
        << 81 << CardDelete("slot 4") << 0 << kNoPage
        << QByteArray("sig_square_RQX_del(int,std::string)") << QStringList{"7,slot 4"} << "cards"
        << "";
    // The record's first number is stored as the available translators and its second as those in
    // use, so {8, 3} reads back as "3/8".
    QTest::newRow("88 stream transform")
        << 88 << Body(tcIddK7Gui::tcStreamTransformInfo{{}, 8, 3}) << 0 << kNoPage
        << QByteArray("sig_square_translator_info(int)") << QStringList{"7"} << "transform"
        << "3/8";
    // This row and the next differ in page and values: the signal is expected on the info page
    // only, the new values on both.
    QTest::newRow("93 default AES67 visibility on the info page")
        << 93 << Body(tcIddK7Gui::tcDefAES67Visible{{}, true, false}) << info << kNoPage
        << QByteArray("sig_update_def_aes67_visible()") << QStringList{""} << "default aes67"
        << "1 0";
    QTest::newRow("93 default AES67 visibility on another page")
        << 93 << Body(tcIddK7Gui::tcDefAES67Visible{{}, false, true}) << aes67Page << kNoPage
        << QByteArray("sig_update_def_aes67_visible()") << QStringList{} << "default aes67"
        << "0 1";
    // A chunk with both marks is a complete series, so the rows are in the database after this one
    // report.
    QTest::newRow("94 source AES67 visibility on its page")
        << 94 << Aes67Chunk(true, true, false, {{Sig(1), true}, {Sig(2), false}}) << aes67Page
        << kNoPage << QByteArray("sig_update_src_aes67_visible()") << QStringList{""} << "aes67 src"
        << QStringLiteral("%1|1,%2|0").arg(Hex(Sig(1)), Hex(Sig(2)));
    QTest::newRow("95 destination AES67 visibility on another page")
        << 95 << Aes67Chunk(true, true, false, {{Sig(3), true}}) << info << kNoPage
        << QByteArray("sig_update_dst_aes67_visible()") << QStringList{} << "aes67 dst"
        << QStringLiteral("%1|1").arg(Hex(Sig(3)));

    // One record becomes three rows: sources 1 and 2 as visible, then source 3 as not visible, all
    // for destination 16.
    const tcIddK7Gui::tcVisibility visibility{{}, Sig(16), {Sig(1), Sig(2)}, {Sig(3)}};
    const QString visibilityRows = QStringLiteral("%1|1|%2,%1|1|%3,%1|0|%4")
                                       .arg(Hex(Sig(16)), Hex(Sig(1)), Hex(Sig(2)), Hex(Sig(3)));
    // The deciding page for this message is the square page, so the system tab gets kNoPage. The
    // signal carries the id as an int, hence the same cast in the expected text.
    QTest::newRow("24 visibility on the visibilities page")
        << 24 << Body(visibility) << kNoPage << visibilities
        << QByteArray("sig_square_visibility(int)")
        << QStringList{QString::number(static_cast<int>(Sig(16)))} << "visibility"
        << visibilityRows;
    QTest::newRow("24 visibility on another page")
        << 24 << Body(visibility) << kNoPage << int(tcHubView::kLioInfoPage)
        << QByteArray("sig_square_visibility(int)") << QStringList{} << "visibility"
        << visibilityRows;

    QTest::newRow("50 associated connections in one chunk")
        << 50 << AssocChunk(true, true, {Assoc(0x10, 0x20, {{0x30, 0x40, true}})}) << 0 << kNoPage
        << QByteArray("sig_update_assoc_connections()") << QStringList{""} << "assoc"
        << "10/20: 30<40";
    // No set is stored at this point; the signal is expected even though nothing is there to
    // delete.
    QTest::newRow("62 associated connections deleted")
        << 62 << Body(tcIddK7Gui::tcAssocConnDel{{}, 0x10, 0x20}) << 0 << kNoPage
        << QByteArray("sig_update_assoc_connections()") << QStringList{""} << "assoc"
        << "";
    tcIddK7Gui::tcAssocConnAdd add;
    add.set = Assoc(0x11, 0x21, {{0x31, 0x41, false}, {0x32, 0x42, true}});
    QTest::newRow("63 associated connections added")
        << 63 << Body(add) << 0 << kNoPage << QByteArray("sig_update_assoc_connections()")
        << QStringList{""} << "assoc"
        << "11/21: 31<41 32<42";

    tcIddK7Gui::tcFileXAck ack;
    ack.element139 = 0x55;
    ack.element140 = 2;
    ack.element142 = "config.tgz";
    QTest::newRow("22 file transfer ack")
        << 22 << Body(ack) << 0 << kNoPage
        << QByteArray("sig_square_file_x_ack_class(int,tcIddK7Gui::tcFileXAck)")
        << QStringList{"7,ack 85/2 config.tgz"} << ""
        << "";
    tcIddK7Gui::tcFileXData data;
    data.blockNumber = 3;
    data.block = {1, 2, 3, 4, 5};
    QTest::newRow("23 file transfer data")
        << 23 << Body(data) << 0 << kNoPage
        << QByteArray("sig_square_file_x_data_class(int,tcIddK7Gui::tcFileXData)")
        << QStringList{"7,block 3 of 5 bytes"} << ""
        << "";
    // The id is formatted as unsigned here but travels as an int in the signal; the two texts
    // agree as long as it stays below 0x80000000.
    QTest::newRow("53 listen response")
        << 53 << Body(tcIddK7Gui::tcListenResponse{{}, Sig(5), 0x0A0B0C0D, 6}) << 0 << kNoPage
        << QByteArray("sig_square_listen_response(int,int,int)")
        << QStringList{QStringLiteral("%1,%2,6").arg(Sig(5)).arg(0x0A0B0C0D)} << ""
        << "";
    // An empty body is still signalled, with 65535 in place of the missing id and 0 for the other
    // two values.
    QTest::newRow("53 listen response without elements")
        << 53 << QByteArray() << 0 << kNoPage
        << QByteArray("sig_square_listen_response(int,int,int)") << QStringList{"65535,0,0"} << ""
        << "";
    // The unit closes its text with a NUL, which is no part of the text.
    QTest::newRow("58 console string")
        << 58 << Bytes(Text("ls -l\nok")) << 0 << kNoPage
        << QByteArray("sig_square_console_string(int,QString)") << QStringList{"7,ls -l\nok"} << ""
        << "";
    tcIddK7Gui::tcClipPlayerStatus player;
    player.track = 3;
    player.state = 3;
    QTest::newRow("59 clip player status")
        << 59 << Body(player) << 0 << kNoPage << QByteArray("sig_trell_player_status(int)")
        << QStringList{"7"} << "player"
        << "track 3 state 3";
}

void tst_tcDeviceHandlers::report()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, body);
    QFETCH(int, systemTab);
    QFETCH(int, squarePage);
    QFETCH(QByteArray, signal);
    QFETCH(QStringList, emissions);
    QFETCH(QString, probe);
    QFETCH(QString, state);

    QVERIFY(m_fixture.StartUnit(kUnit));
    // The page must be set before the report, because the handlers consult the view while they
    // process it.
    m_fixture.m_view.m_systemTab = systemTab;
    m_fixture.m_view.m_squareId = squarePage;
    // The "2" is the code that the SIGNAL() macro puts in front of a signature; it is added by
    // hand because the signature comes from the table. The spy is created after the start of the
    // unit, so signals sent during the start don't count.
    QSignalSpy spy(m_fixture.m_hub.get(), QByteArray("2" + signal).constData());
    // A mistyped signature gives a spy that records nothing, and the rows that expect silence
    // would then pass without testing anything.
    QVERIFY(spy.isValid());

    QVERIFY(Report(static_cast<uint16_t>(msgId), body));

    // Compared straight after Report(), which relies on the hub having handled the message by the
    // time that call returns.
    QCOMPARE(Emissions(spy), emissions);
    QCOMPARE(Probe(probe), state);
}

// A unit without a proxy: what concerns the whole system is applied, the rest is dropped.
void tst_tcDeviceHandlers::withoutProxy()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, body);
    QFETCH(int, systemTab);
    QFETCH(int, squarePage);
    QFETCH(QByteArray, signal);
    QFETCH(QStringList, emissions);
    QFETCH(QString, probe);
    QFETCH(QString, state);

    // The hub drops frames of units it does not know, so the handlers are called directly.
    tcSquareManager hub(m_fixture.m_db.m_system, tcDbController::GetInstance(),
                        tcHubFixture::Timings());
    // This hub is local to the test but works on the same system and database as the fixture, so
    // Probe() can still read what its handlers store there.
    hub.SetView(&m_fixture.m_view);
    m_fixture.m_view.m_systemTab = systemTab;
    m_fixture.m_view.m_squareId = squarePage;
    QSignalSpy spy(&hub, QByteArray("2" + signal).constData());
    QVERIFY(spy.isValid());

    // The regular entry point comes first and must stay silent for the stray id; only then is the
    // handler reached directly.
    hub.ProcessMsg(static_cast<uint16_t>(msgId), nullptr, 0, kStrayUnit);
    QCOMPARE(spy.count(), 0);
    const std::vector<uint8_t> bytes = Vector(body);
    hub.CallHandler(static_cast<uint16_t>(msgId), bytes.data(), static_cast<int>(bytes.size()),
                    kStrayUnit);

    // For the other messages only the silence is checked, because their probes would read the
    // state of a unit that was not started.
    if (!kAppliedWithoutProxy.contains(msgId)) {
        QCOMPARE(spy.count(), 0);
        return;
    }
    // Only the number of emissions is compared: the table's texts name unit 7, while these signals
    // come from the stray id.
    QCOMPARE(spy.count(), emissions.size());
    // The default lives in the hub's own system state, so it is read from the local hub and not
    // through Probe().
    if (probe == "default aes67")
        QCOMPARE(QStringLiteral("%1 %2")
                     .arg(hub.SystemState().defaultAes67Visible.element379)
                     .arg(hub.SystemState().defaultAes67Visible.element380),
                 state);
    else if (!probe.isEmpty())
        QCOMPARE(Probe(probe), state);
}

// A report with devices replaces each named device in place of its old entry (moved to the end);
// an empty report removes every device, in list order.
void tst_tcDeviceHandlers::peripheralsReplacedPerDeviceThenEmptied()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // Sent before the spies exist, so its signal is not among those counted below.
    QVERIFY(Report(39, Peripherals({Peripheral(3, "Old"), Peripheral(7, "Hybrid")})));
    QSignalSpy info(m_fixture.m_hub.get(), &tcSquareManager::sig_square_3rdParty_info);
    QSignalSpy del(m_fixture.m_hub.get(), &tcSquareManager::sig_square_3rdParty_del);

    QVERIFY(Report(39, Peripherals({Peripheral(3, "Codec"), Peripheral(5, "Phone")})));
    // The list was 3, 7. The report takes the old 3 out and appends the new 3 and 5, which leaves
    // 7, 3, 5.
    QCOMPARE(Probe("peripherals"), QStringLiteral("7 Hybrid,3 Codec,5 Phone"));
    QCOMPARE(Emissions(info), QStringList{"7"});
    QCOMPARE(del.count(), 0);

    QVERIFY(Report(39, Peripherals({})));
    QCOMPARE(Probe("peripherals"), QString());
    // Here each device gets its own deletion signal, and no further info signal follows.
    QCOMPARE(Emissions(del), (QStringList{"7,7", "7,3", "7,5"}));
    QCOMPARE(info.count(), 1);
}

void tst_tcDeviceHandlers::aes67DeviceDeletedOnlyWhenHeld()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    QVERIFY(Report(57, Body(tcIddK7Gui::tcAES67Info{{}, 4, 0x0A000004, "Old"})));
    // The same number again replaces the entry, name and address included, and adds no second one.
    QVERIFY(Report(57, Body(tcIddK7Gui::tcAES67Info{{}, 4, 0x0A000005, "New"})));
    QVERIFY(Report(57, Body(tcIddK7Gui::tcAES67Info{{}, 2, 0x0A000002, "Other"})));
    QCOMPARE(Probe("aes67 devices"), QStringLiteral("2 2 a000002 Other,4 4 a000005 New"));
    QSignalSpy del(m_fixture.m_hub.get(), &tcSquareManager::sig_square_AES67_del);

    // The same deletion is sent twice on purpose: the first finds the device and signals, the
    // second finds nothing, so one emission is expected in total.
    QVERIFY(Report(55, Body(tcIddK7Gui::tcPeripheralDel{{}, 4})));
    QVERIFY(Report(55, Body(tcIddK7Gui::tcPeripheralDel{{}, 4})));

    QCOMPARE(Emissions(del), QStringList{"7,4"});
    QCOMPARE(Probe("aes67 devices"), QStringLiteral("2 2 a000002 Other"));
}

// The hub keeps deletions quiet; the handler writes its own line with the location.
void tst_tcDeviceHandlers::cardDeleteOneOrAll()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    for (const char* location : {"slot 1", "slot 2", "slot 3"})
        QVERIFY(Report(80, Body(Card(location))));
    QSignalSpy del(m_fixture.m_hub.get(), &tcSquareManager::sig_square_RQX_del);
    // Created after the cards were reported, so the log lines of those reports stay out of the
    // comparison.
    QSignalSpy log(m_fixture.m_hub.get(), &tcSquareManager::sig_write_to_log);

    QVERIFY(Report(81, CardDelete("slot 2")));
    QCOMPARE(Probe("cards"), QStringLiteral("slot 1 a000063,slot 3 a000063"));
    // The two cards still held go with one signal that has an empty location, not with one signal
    // per card as for peripherals.
    QVERIFY(Report(81, CardDelete("")));
    QCOMPARE(Probe("cards"), QString());

    QCOMPARE(Emissions(del), (QStringList{"7,slot 2", "7,"}));
    QCOMPARE(LogTexts(log), (QStringList{"Received: RQX Delete location=slot 2",
                                         "Received: RQX Delete location="}));
}

void tst_tcDeviceHandlers::connectedSurfacesLogged()
{
    tcIddK7Gui::tcSurfaceList list;
    // The three entries cover each status, an entry without a message and a zero address.
    // 0xC0A80105 splits into C0, A8, 01 and 05, which the log shows as 192.168.1.5.
    list.surfaces = {Surface(11, 0x0A000002, "Desk", 0, ""),
                     Surface(12, 0xC0A80105, "Side", 1, "fan slow"),
                     Surface(13, 0, "Spare", 2, "offline")};
    const QByteArray body = Body(list);
    // The first line ends in a space because the text after the status is left out; that space is
    // part of the comparison.
    const QStringList surfaceLines = {
        "Received: ConnectedSurface: id: 11 ip: 10.0.0.2 name: Desk status: Good ",
        "Received: ConnectedSurface: id: 12 ip: 192.168.1.5 name: Side status: Warning "
        "message: fan slow",
        "Received: ConnectedSurface: id: 13 ip: 0.0.0.0 name: Spare status: Error message: "
        "offline"};

    QVERIFY(m_fixture.StartUnit(kUnit));
    QSignalSpy log(m_fixture.m_hub.get(), &tcSquareManager::sig_write_to_log);
    QVERIFY(Report(64, body));
    // "Connected Surfaces" is logged before the handler runs and "ConnectedSurfaces" by the
    // handler itself, so only the second appears where the handler is called directly below.
    QCOMPARE(LogTexts(log),
             QStringList({"Received: Connected Surfaces", "Received: ConnectedSurfaces"}) +
                 surfaceLines);
    QCOMPARE(Probe("surfaces"), QStringLiteral("11 Desk,12 Side,13 Spare"));

    // Without a proxy nothing is stored or signalled, but the lines are written all the same.
    tcSquareManager hub(m_fixture.m_db.m_system, tcDbController::GetInstance(),
                        tcHubFixture::Timings());
    QSignalSpy strayLog(&hub, &tcSquareManager::sig_write_to_log);
    QSignalSpy stored(&hub, &tcSquareManager::sig_square_surface_connections);
    const std::vector<uint8_t> bytes = Vector(body);
    hub.CallHandler(kMsgConnectedSurfaces, bytes.data(), static_cast<int>(bytes.size()),
                    kStrayUnit);
    QCOMPARE(LogTexts(strayLog), QStringList{"Received: ConnectedSurfaces"} + surfaceLines);
    QCOMPARE(stored.count(), 0);
}

// Chunks gather between the marks; each closing mark replaces the system's table with what
// was gathered and starts afresh, so a series that lost its opening chunk commits only its own
// entries, never those of the series before.
void tst_tcDeviceHandlers::assocConnListCommitsAtCloseMark()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // A set that is already in place shows that a series still under way leaves the table alone.
    m_fixture.m_db.m_system.salvos.SetAssocConnections({Assoc(0x1, 0x2, {{0x3, 0x4, false}})});
    QSignalSpy changed(m_fixture.m_hub.get(), &tcSquareManager::sig_update_assoc_connections);
    // A reference into the hub's state, so each check below sees the current contents.
    const auto& pending = m_fixture.m_hub->SystemState().pendingAssocConnections;

    QVERIFY(Report(50, AssocChunk(true, false, {Assoc(0x10, 0x20, {{0x30, 0x40, false}})})));
    QCOMPARE(Probe("assoc"), QStringLiteral("1/2: 3<4"));
    QCOMPARE(changed.count(), 0);

    // The closing chunk commits its own entry together with the one gathered before it, and the
    // earlier set 1/2 is gone, since the commit replaces the table and doesn't add to it.
    QVERIFY(Report(50, AssocChunk(false, true, {Assoc(0x11, 0x21, {{0x31, 0x41, true}})})));
    QCOMPARE(Probe("assoc"), QStringLiteral("10/20: 30<40,11/21: 31<41"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(pending.empty());

    // A chunk without an opening one is still gathered, here as the only pending entry, but
    // nothing is committed yet.
    QVERIFY(Report(50, AssocChunk(false, false, {Assoc(0x12, 0x22, {{0x32, 0x42, false}})})));
    QCOMPARE(Probe("assoc"), QStringLiteral("10/20: 30<40,11/21: 31<41"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(pending.size(), size_t(1));

    QVERIFY(Report(50, AssocChunk(false, true, {Assoc(0x13, 0x23, {{0x33, 0x43, false}})})));
    // Sets 10/20 and 11/21 don't come back, because the previous commit had emptied the pending
    // list.
    QCOMPARE(Probe("assoc"), QStringLiteral("12/22: 32<42,13/23: 33<43"));
    QCOMPARE(changed.count(), 2);

    // An opening chunk drops whatever a broken series left pending.
    QVERIFY(Report(50, AssocChunk(false, false, {Assoc(0x14, 0x24, {{0x34, 0x44, false}})})));
    // Had the opening mark not cleared the list, set 14/24 from the chunk before would be
    // committed along with 15/25.
    QVERIFY(Report(50, AssocChunk(true, true, {Assoc(0x15, 0x25, {{0x35, 0x45, false}})})));
    QCOMPARE(Probe("assoc"), QStringLiteral("15/25: 35<45"));
    QCOMPARE(changed.count(), 3);
}

// The page refreshes after every chunk, the database is written once, at the end mark; a chunk
// without a preceding opening chunk changes nothing.
void tst_tcDeviceHandlers::aes67VisibilityWrittenAtEndMark()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    // The refresh signal counted below is sent only while this page is shown.
    m_fixture.m_view.m_systemTab = tcHubView::kAes67VisibilityPage;
    // A complete series puts two rows in place for the replace-all series to remove later.
    QVERIFY(Report(94, Aes67Chunk(true, true, false, {{Sig(1), true}, {Sig(2), true}})));
    const QString before = QStringLiteral("%1|1,%2|1").arg(Hex(Sig(1)), Hex(Sig(2)));
    QCOMPARE(Probe("aes67 src"), before);
    QSignalSpy refreshed(m_fixture.m_hub.get(), &tcSquareManager::sig_update_src_aes67_visible);

    QVERIFY(Report(94, Aes67Chunk(true, false, true, {{Sig(3), true}})));
    QVERIFY(Report(94, Aes67Chunk(false, false, false, {{Sig(4), false}})));
    // Two chunks in, the database still holds the old rows although the page has been refreshed
    // twice.
    QCOMPARE(Probe("aes67 src"), before);
    QVERIFY(Report(94, Aes67Chunk(false, true, false, {{Sig(5), true}})));

    QCOMPARE(refreshed.count(), 3);
    // Signals 1 and 2 are gone because the opening chunk asked for replace-all; 3, 4 and 5 come
    // from one chunk each.
    const QString after =
        QStringLiteral("%1|1,%2|0,%3|1").arg(Hex(Sig(3)), Hex(Sig(4)), Hex(Sig(5)));
    QCOMPARE(Probe("aes67 src"), after);
    QCOMPARE(Probe("aes67 dst"), QString());

    // The series has ended, so this closing chunk has no opening one before it: the page is
    // refreshed a fourth time, but signal 6 doesn't reach the database.
    QVERIFY(Report(94, Aes67Chunk(false, true, true, {{Sig(6), true}})));
    QCOMPARE(Probe("aes67 src"), after);
    QCOMPARE(refreshed.count(), 4);
}

void tst_tcDeviceHandlers::aes67VisibilityReplacesOnlyTheUnitsRows_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<bool>("replaceAll");
    QTest::newRow("sources, replace all") << 94 << true;
    QTest::newRow("sources, merge") << 94 << false;
    QTest::newRow("destinations, replace all") << 95 << true;
    QTest::newRow("destinations, merge") << 95 << false;
}

// Replacing drops the sending unit's stored rows of that direction only; merging keeps them.
void tst_tcDeviceHandlers::aes67VisibilityReplacesOnlyTheUnitsRows()
{
    QFETCH(int, msgId);
    QFETCH(bool, replaceAll);
    const uint32_t direction = msgId == 94 ? kDbDirSource : kDbDirDestination;
    const uint32_t otherDirection = msgId == 94 ? kDbDirDestination : kDbDirSource;
    const QString probe = msgId == 94 ? "aes67 src" : "aes67 dst";
    const QString otherProbe = msgId == 94 ? "aes67 dst" : "aes67 src";
    // Differs from the ids of Sig() in the unit part, so it stands for a row that another unit
    // reported.
    const uint32_t otherUnit = MakeSigId(kUnit + 1, 0, 0, 1);
    QVERIFY(m_fixture.StartUnit(kUnit));
    // Three rows are written past the handlers: one of this unit in the reported direction, one of
    // another unit, and one of this unit in the other direction. Only the first may disappear, and
    // only with replace-all.
    QVERIFY(DbTest::Db().UpdateAes67Visible(direction, Sig(9), true));
    QVERIFY(DbTest::Db().UpdateAes67Visible(direction, otherUnit, true));
    QVERIFY(DbTest::Db().UpdateAes67Visible(otherDirection, Sig(9), true));

    QVERIFY(Report(uint16_t(msgId), Aes67Chunk(true, true, replaceAll, {{Sig(1), false}})));
    QStringList expected;
    // Merging leaves 9, the other unit's row and then 1; replacing leaves the last two. The
    // reported signal comes last because rows are read in the order they were stored.
    if (!replaceAll)
        expected << Hex(Sig(9)) + "|1";
    expected << Hex(otherUnit) + "|1" << Hex(Sig(1)) + "|0";
    QCOMPARE(Probe(probe), expected.join(','));
    QCOMPARE(Probe(otherProbe), Hex(Sig(9)) + "|1");
}

// The pointer signal comes first and points at a live record only while it is delivered directly;
// the copy follows.
void tst_tcDeviceHandlers::fileTransferPointerValidDuringDelivery()
{
    QVERIFY(m_fixture.StartUnit(kUnit));
    QStringList seen;
    tcSquareManager* hub = m_fixture.m_hub.get();
    // The record is turned into text inside the slot. A spy would keep just the pointer, which no
    // longer leads to a live record once the emission is over. The direct connection makes the
    // slot run within the emission itself.
    QObject::connect(
        hub, &tcSquareManager::sig_square_file_x_ack, this,
        [&](int unit, void* record) {
            seen << QString::number(unit) + " ack " +
                        ArgText(QVariant::fromValue(
                            *static_cast<const tcIddK7Gui::tcFileXAck*>(record)));
        },
        Qt::DirectConnection);
    // Both kinds of signal append to the same list, so the final comparison also proves their
    // order.
    QObject::connect(
        hub, &tcSquareManager::sig_square_file_x_ack_class, this,
        [&](int unit, const tcIddK7Gui::tcFileXAck& record) {
            seen << QString::number(unit) + " ack copy " + ArgText(QVariant::fromValue(record));
        },
        Qt::DirectConnection);
    QObject::connect(
        hub, &tcSquareManager::sig_square_file_x_data, this,
        [&](int unit, void* record) {
            seen << QString::number(unit) + " data " +
                        ArgText(QVariant::fromValue(
                            *static_cast<const tcIddK7Gui::tcFileXData*>(record)));
        },
        Qt::DirectConnection);
    QObject::connect(
        hub, &tcSquareManager::sig_square_file_x_data_class, this,
        [&](int unit, const tcIddK7Gui::tcFileXData& record) {
            seen << QString::number(unit) + " data copy " + ArgText(QVariant::fromValue(record));
        },
        Qt::DirectConnection);

    tcIddK7Gui::tcFileXAck ack;
    ack.element139 = 9;
    ack.element140 = 1;
    ack.element142 = "a";
    tcIddK7Gui::tcFileXData data;
    data.blockNumber = 1;
    // Fills the block to its limit, so the largest body a data message can carry passes through
    // the link; the expected text shows the limit as 1024 bytes.
    data.block.assign(tcIddK7Gui::tcFileXData::kMaxBlock, 0x5A);
    QVERIFY(Report(22, Body(ack)));
    QVERIFY(Report(23, Body(data)));

    QCOMPARE(seen,
             (QStringList{"7 ack ack 9/1 a", "7 ack copy ack 9/1 a", "7 data block 1 of 1024 bytes",
                          "7 data copy block 1 of 1024 bytes"}));
}

// Supplies a main() with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_tcDeviceHandlers)
#include "tst_tcDeviceHandlers.moc"
