/*
 * Feeds encoded message bodies to the hub's LIO, salvo, pin, wire and name handlers and compares
 * what they leave behind with expected text. Small builders turn records into bodies, data rows
 * pair those bodies with the outcome, and two test functions run the rows. One sends the bodies as
 * reports of a started unit, the other calls the handler directly for a unit id that has no proxy.
 * Both read the result back as a single string, so a mismatch shows the whole stored state. The
 * function catalogue and salvo table belong to the shared fixture, so they are put back before
 * every row.
 */
#include "gui/comm/tcLioHandlers.h"

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "gui/comm/tcHubView.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

using namespace tcIddK7Gui;

namespace {

// The id the started unit reports under. It reappears in expected signal arguments and in the GPIO
// warning text, while the test without a proxy uses 99 instead.
constexpr int kUnit = 7;
// Put into the view's tab or page field when a row wants no page shown, so it must differ from
// every page constant.
constexpr int kNoPage = -1;

// The constructor that takes a size copies the bytes and keeps zeros inside the body, so the
// result does not depend on the vector's lifetime.
QByteArray ToBytes(const std::vector<uint8_t>& body)
{
    return QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
}

// One whole body of a record; a chunked record must fit one.
template <class tRecord>
QByteArray Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    // Some records encode with no result, others return how many entries did not fit. The call
    // inside decltype is never run, so the body is encoded once. A remainder ends the test program
    // rather than letting a row run with a shortened body.
    if constexpr (std::is_same_v<decltype(record.Encode(body)), void>) {
        record.Encode(body);
    } else if (record.Encode(body) != 0) {
        qFatal("test record does not fit one body");
    }
    return ToBytes(body);
}

// The bodies of a chunked list as a unit sends it: the opening mark (or replace flag) on the first
// chunk only, as many entries per chunk as fit.
template <class tRecord, class tList>
QByteArrayList Series(tRecord record, tList tRecord::*list)
{
    QByteArrayList bodies;
    // The record came in by value, so flags and entries can be changed here without touching the
    // caller's copy. The loop runs at least once, so an empty list still gives one opening body.
    // It ends only if every Encode call takes at least one entry.
    record.firstChunk = true;
    size_t left = 0;
    do {
        std::vector<uint8_t> body;
        left = record.Encode(body);
        bodies << ToBytes(body);
        // Encode returns the number of entries still to send, and the ones it wrote are dropped
        // from the front. With 600 entries and a result of 400, for example, 200 are popped and
        // the next body starts at entry 200. This needs a list type with pop_front.
        while ((record.*list).size() > left)
            (record.*list).pop_front();
        record.firstChunk = false;
    } while (left != 0);
    return bodies;
}

QByteArray LioData(bool first, std::list<tcLioDataEntry> entries)
{
    tcLioData data;
    data.firstChunk = first;
    data.entries = std::move(entries);
    return Body(data);
}

tcSalvo Salvo(uint16_t number, const char* name, size_t connections)
{
    tcSalvo salvo;
    salvo.number = number;
    salvo.SetName(name);
    // Numbers rise with the index so the connections differ from one another: two connections
    // become 0x100 with 0x200 and 0x101 with 0x201. The tests later compare only how many there
    // are.
    for (uint32_t i = 0; i < connections; ++i)
        salvo.connections.push_back({0x100 + i, 0x200 + i, false});
    return salvo;
}

QByteArray SalvoData(bool first, std::list<tcSalvo> salvos)
{
    tcSalvoData data;
    data.firstChunk = first;
    data.salvos = std::move(salvos);
    return Body(data);
}

tcPinEntry Pin(uint16_t circuit, size_t presets = 0)
{
    tcPinEntry pin;
    pin.pinCircuit = circuit;
    // Preset numbers start at 1, so Pin(3, 2) holds {3, 1, 11} and {3, 2, 12}. The read-out shows
    // just the count, here "3/2".
    for (uint16_t i = 1; i <= presets; ++i)
        pin.presets.push_back({3, i, static_cast<uint16_t>(10 + i)});
    return pin;
}

// Returns the record and not its bytes, because the long series must still be split into several
// bodies. The replace argument lands in firstChunk, the same flag that Series sets on its opening
// body.
tcGpioPinConfig Gpio(uint8_t card, bool replace, std::list<tcPinEntry> pins)
{
    tcGpioPinConfig config;
    config.card = card;
    config.firstChunk = replace;
    config.pins = std::move(pins);
    return config;
}

tcSurfPinEntry Button(uint8_t surface, uint16_t circuit)
{
    tcSurfPinEntry pin;
    pin.surfaceNumber = surface;
    pin.pinCircuit = circuit;
    return pin;
}

QByteArray Buttons(std::list<tcSurfPinEntry> pins)
{
    tcSurfPinConfig config;
    config.pins = std::move(pins);
    return Body(config);
}

tcWireEntry Wire(uint8_t card, uint16_t circuit, const char* name)
{
    // Group, function and direction are the same for all wires built here, so expected texts end
    // in "[Trell LIOs] 1000 1". A wire that shows other values there was not built by this helper.
    tcWireEntry wire;
    wire.card = card;
    wire.circuit = circuit;
    wire.name = name;
    wire.group = "Trell LIOs";
    wire.function = 1000;
    wire.direction = 1;
    return wire;
}

QByteArray Wires(bool begin, std::vector<tcWireEntry> wires)
{
    tcWireList list;
    list.begin = begin;
    list.wires = std::move(wires);
    return Body(list);
}

QByteArray Names(bool begin, std::vector<std::string> names)
{
    tcApNameList list;
    list.begin = begin;
    list.names = std::move(names);
    return Body(list);
}

QByteArray WireInfo(bool begin, bool replace, bool end, std::vector<tcWireInfoEntry> entries)
{
    // The three flags are set independently so that rows can send combinations such as replace
    // without begin.
    tcWireInfo info;
    info.firstChunk = begin;
    info.replace = replace;
    info.lastChunk = end;
    info.entries = std::move(entries);
    return Body(info);
}

// Announces a trace the test expects: "warning: <text>" for a failure, else a debug line.
void ExpectTrace(const QString& line)
{
    // The prefix picks the message type and is cut off before matching, so it never belongs to the
    // text itself. Qt Test fails a test whose announced message does not arrive, and one
    // announcement covers one message, so a line logged twice must be announced twice. The
    // announcement has to come before the report that causes it.
    static const QString kWarning = QStringLiteral("warning: ");
    if (line.startsWith(kWarning))
        QTest::ignoreMessage(QtWarningMsg, line.mid(kWarning.size()).toLatin1().constData());
    else
        QTest::ignoreMessage(QtDebugMsg, line.toLatin1().constData());
}

} // namespace

// Every handler driven by reports of an emulated unit over the real link: what is stored in the
// proxy, the LIO function catalogue or the salvo table afterwards, which signals and page refreshes
// followed each report, and the handlers' own log lines.
class tst_tcLioHandlers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase and cleanupTestCase once around the whole run, and init and
    // cleanup around every data row. The fixture is therefore opened once but reset and stopped
    // per row. If opening fails, no row is run.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void reports_data();
    void reports();
    void unitWithoutProxy_data();
    void unitWithoutProxy();

private:
    tcAppGlobalBase& App() { return m_fixture.m_db.m_app; }
    // What the handler of the message keeps, as one text; empty when the unit has no proxy.
    QString Stored(int msgId, const tcSquareManager& hub, int trellId);

    tcHubFixture m_fixture;
};

// Stored prints whatever differs from the defaults, so a function or salvo left by one row would
// show up in the next. The association that reports() adds must be gone too, since a row of the
// other test expects "assoc=0".
void tst_tcLioHandlers::init()
{
    m_fixture.Reset();
    m_fixture.m_db.m_system.salvos.Reset();
    m_fixture.m_db.m_system.lioFunctions.Refresh();
}

QString tst_tcLioHandlers::Stored(int msgId, const tcSquareManager& hub, int trellId)
{
    QStringList parts;
    if (msgId == kMsgLioData) {
        // Only these three codes are looked up. A row that uses another code must add it here, or
        // its entry will not appear in the text.
        for (uint16_t code : {1000, 1001, 1499}) {
            const tcLioFuncEntry* entry = m_fixture.m_db.m_system.lioFunctions.Lookup(code);
            // An entry that still equals its default (catalogue name, state 0, not shared) is left
            // out, so the text lists just what reports changed. {1000, "Mic On", 1, true} reads
            // "1000=Mic On/1/1".
            if (entry != nullptr &&
                *entry != tcLioFuncEntry{tcLioFuncCatalog::NameOf(code), 0, false})
                parts << QStringLiteral("%1=%2/%3/%4")
                             .arg(code)
                             .arg(QString::fromStdString(entry->name))
                             .arg(entry->unconnectedState)
                             .arg(entry->shared);
        }
        return parts.join(' ');
    }
    if (msgId == kMsgSalvoData) {
        const tcSalvoTable& table = m_fixture.m_db.m_system.salvos;
        // Walks the whole table, so a report that touches a salvo it did not name is noticed as
        // well. A salvo is listed if its name or its connections differ from the default: 255
        // renamed to "Night" without connections reads "255:Night:0".
        for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
            const tcSalvo* salvo = table.GetSalvo(number);
            if (salvo->GetName() != tcSalvoTable::DefaultSalvoName(number) ||
                !salvo->connections.empty())
                parts << QStringLiteral("%1:%2:%3")
                             .arg(number)
                             .arg(QString::fromStdString(salvo->GetName()))
                             .arg(salvo->connections.size());
        }
        // Added even when no salvo is listed, so the salvo text is never empty and each salvo row
        // states the association count.
        parts << QStringLiteral("assoc=%1").arg(table.GetAssocConnections(true).size());
        return parts.join(' ');
    }
    // The two cases above come before this lookup because functions and salvos belong to the whole
    // system and are kept without a proxy. Everything below lives in the proxy's state, and the
    // empty result for a missing one is what the rows for dropped messages expect.
    const tcSquare* square = hub.GetSquare(trellId);
    if (square == nullptr)
        return {};
    const tcSquareState& state = square->State();
    switch (msgId) {
    case kMsgGpioPinConfig:
        // Cards are kept apart so that a replace on one can be seen to spare the other. Card 2
        // gets pins 1 and 2, then a replacing 3 with two presets, while card 3 gets 7 and then 8
        // without the flag: "2:3/2 | 3:7/0,8/0".
        for (const auto& [card, pins] : state.gpioPinConfig) {
            QStringList circuits;
            for (const tcPinEntry& pin : pins)
                circuits << QStringLiteral("%1/%2").arg(pin.pinCircuit).arg(pin.presets.size());
            parts << QStringLiteral("%1:%2").arg(card).arg(circuits.join(','));
        }
        return parts.join(" | ");
    case kMsgSurfacePinConfig:
        for (const tcSurfPinEntry& pin : state.surfaceButtonConfig)
            parts << QStringLiteral("%1.%2").arg(pin.surfaceNumber).arg(pin.pinCircuit);
        return parts.join(' ');
    // Audio wires are read from the LIO wire list on purpose: their row expects it to stay empty,
    // which shows that the audio message does not write there.
    case kMsgLioWires:
    case kMsgAudioWires:
        for (const tcWireEntry& wire : state.lioWires)
            parts << QStringLiteral("%1/%2 %3 [%4] %5 %6")
                         .arg(wire.card)
                         .arg(wire.circuit)
                         .arg(QString::fromStdString(wire.name))
                         .arg(QString::fromStdString(wire.group))
                         .arg(wire.function)
                         .arg(wire.direction);
        return parts.join(" | ");
    case kMsgApInputNames:
    case kMsgApPresetNames:
        for (const std::string& name :
             msgId == kMsgApInputNames ? state.processorInputNames : state.processorPresetNames)
            parts << QString::fromStdString(name);
        return parts.join(',');
    case kMsgWireInfoSrc:
    case kMsgWireInfoDst:
        // Source and destination texts are held in separate maps keyed by a pair of numbers, so a
        // later text for the same pair takes the place of the earlier one.
        for (const auto& [wire, text] :
             msgId == kMsgWireInfoSrc ? state.srcWireInfo : state.dstWireInfo)
            parts << QStringLiteral("%1/%2=%3")
                         .arg(wire.first)
                         .arg(wire.second)
                         .arg(QString::fromStdString(text));
        return parts.join(' ');
    // A message without a case yields text that matches no expectation, so a new row for it fails
    // with its number and cannot pass on an empty string.
    default:
        return QStringLiteral("no state for message %1").arg(msgId);
    }
}

void tst_tcLioHandlers::reports_data()
{
    // Rows stream their values in the order the columns are added here, and reports() fetches them
    // by name. The value types must match the column types exactly, which is why message and page
    // constants are wrapped in int().
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArrayList>("bodies");
    QTest::addColumn<int>("systemTab");
    QTest::addColumn<int>("squarePage");
    // After the last report.
    QTest::addColumn<QString>("stored");
    // "#<report> <signal or page refresh>", in order, counting reports from 1.
    QTest::addColumn<QStringList>("events");
    // The handlers' own log lines; the hub's "Received: <message name>" is left out.
    QTest::addColumn<QStringList>("logs");
    // In order; see ExpectTrace.
    QTest::addColumn<QStringList>("traces");

    const QString lio = QStringLiteral("sig_square_lio_data()");
    const QString salvo = QStringLiteral("sig_square_salvo_data()");
    const QString gpio = QStringLiteral("sig_square_gpio_pin_config()");
    const QString buttons = QStringLiteral("sig_square_surf_btn_config()");
    // The unit id is filled in here, while reports() fills the same pattern from the signal's own
    // argument, so a signal that names another unit does not match.
    const QString srcInfo = QStringLiteral("sig_square_update_wire_info_src(%1)").arg(kUnit);
    const QString dstInfo = QStringLiteral("sig_square_update_wire_info_dst(%1)").arg(kUnit);
    const QString refresh = QStringLiteral("refresh square");

    // LIO functions: the whole system's catalogue, refreshed by an opening mark.
    const QByteArray functions = LioData(true, {{999, "Low", 1, true},
                                                {1000, "Mic On", 1, true},
                                                {1499, "Last", 2, false},
                                                {1500, "High", 1, true}});
    QTest::newRow("lio data while LIO Properties is shown")
        << int(kMsgLioData) << QByteArrayList{functions} << int(tcHubView::kLioPropertiesPage)
        << kNoPage << "1000=Mic On/1/1 1499=Last/2/0" << QStringList{"#1 " + lio} << QStringList{}
        << QStringList{};
    // The LIO data signal is tied to two separate view fields: the system tab showing LIO
    // Properties, as in the row before, or the square page showing LIO Info, as here. Either one
    // is enough.
    QTest::newRow("lio data while LIO Info is shown")
        << int(kMsgLioData) << QByteArrayList{functions} << kNoPage << int(tcHubView::kLioInfoPage)
        << "1000=Mic On/1/1 1499=Last/2/0" << QStringList{"#1 " + lio} << QStringList{}
        << QStringList{};
    // The functions are stored although no signal follows, so the shown page decides about the
    // signal alone and not about the data.
    QTest::newRow("lio data while another page is shown")
        << int(kMsgLioData) << QByteArrayList{functions} << int(tcHubView::kSystemInfoPage)
        << kNoPage << "1000=Mic On/1/1 1499=Last/2/0" << QStringList{} << QStringList{}
        << QStringList{};
    // The first body has no mark and stores 1001. The second opens a new series, which puts 1001
    // back to its default before 1000 is stored, so only 1000 is listed.
    QTest::newRow("lio data: the opening mark puts earlier functions back")
        << int(kMsgLioData)
        << QByteArrayList{LioData(false, {{1001, "Old", 1, false}}),
                          LioData(true, {{1000, "New", 0, false}})}
        << kNoPage << kNoPage << "1000=New/0/0" << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("lio data: chunks without the mark add")
        << int(kMsgLioData)
        << QByteArrayList{LioData(true, {{1000, "A", 0, true}}),
                          LioData(false, {{1001, "B", 2, false}})}
        << kNoPage << kNoPage << "1000=A/0/1 1001=B/2/0" << QStringList{} << QStringList{}
        << QStringList{};

    // Salvos: the whole system's table, which holds an associated connection beforehand.
    QTest::newRow("salvo data: the opening mark resets the salvos, not the associations")
        << int(kMsgSalvoData)
        << QByteArrayList{SalvoData(false, {Salvo(3, "Old", 1)}),
                          SalvoData(true, {Salvo(0, "Morning", 2), Salvo(255, "Night", 0)})}
        << int(tcHubView::kSystemInfoPage) << kNoPage << "0:Morning:2 255:Night:0 assoc=1"
        << QStringList{"#1 " + salvo, "#2 " + salvo} << QStringList{}
        << QStringList{"Recv 1 salvos", "Recv 2 salvos"};
    // Salvo reports are announced whatever page is shown: the row above has a system tab, this one
    // has no page, and both expect a signal per report. "assoc=1" is the connection that reports()
    // adds before the unit starts.
    QTest::newRow("salvo data: chunks without the mark change only their salvos")
        << int(kMsgSalvoData)
        << QByteArrayList{SalvoData(false, {Salvo(5, "Five", 1)}),
                          SalvoData(false, {Salvo(6, "Six", 0)})}
        << kNoPage << kNoPage << "5:Five:1 6:Six:0 assoc=1"
        << QStringList{"#1 " + salvo, "#2 " + salvo} << QStringList{}
        << QStringList{"Recv 1 salvos", "Recv 1 salvos"};
    {
        // Forty full salvos need several bodies; a later chunk without the mark merges.
        tcSalvoData data;
        QStringList stored;
        // The names follow the numbers, so salvo 7 reads "7:S7:128". The 128 is written out and
        // not taken from kMaxConnections, so the expected text must change together with that
        // constant.
        for (uint16_t number = 0; number < 40; ++number) {
            const QByteArray name = QByteArray("S") + QByteArray::number(number);
            data.salvos.push_back(Salvo(number, name.constData(), tcSalvoData::kMaxConnections));
            stored << QStringLiteral("%1:%2:128").arg(number).arg(QString::fromLatin1(name));
        }
        QByteArrayList bodies = Series(data, &tcSalvoData::salvos);
        // Guards the purpose of the row: if the salvos fitted fewer bodies, assembling over chunks
        // would hardly be tested.
        QVERIFY(bodies.size() >= 3);
        // Counted before the extra body is appended, because the loop below works out traces for
        // the series only and the last trace is added by hand.
        const int chunks = bodies.size();
        bodies << SalvoData(false, {Salvo(2, "Two", 1)});
        // The extra body replaces salvo 2 as a whole, its name from "S2" to "Two" and its
        // connections from 128 to 1, while the other 39 stay as the series left them.
        stored[2] = QStringLiteral("2:Two:1");
        QStringList events;
        QStringList traces;
        for (int i = 1; i <= bodies.size(); ++i)
            events << QStringLiteral("#%1 ").arg(i) + salvo;
        for (int i = 0; i < chunks; ++i) {
            // How many salvos a body holds depends on their encoded size, so the expected trace
            // counts are read from the bodies themselves and not written out.
            tcSalvoData decoded;
            (void)decoded.Decode(reinterpret_cast<const uint8_t*>(bodies[i].constData()),
                                 static_cast<size_t>(bodies[i].size()));
            traces << QStringLiteral("Recv %1 salvos").arg(decoded.salvos.size());
        }
        traces << QStringLiteral("Recv 1 salvos");
        QTest::newRow("salvo data: a series assembles across chunks")
            << int(kMsgSalvoData) << bodies << kNoPage << kNoPage << stored.join(' ') + " assoc=1"
            << events << QStringList{} << traces;
    }

    // GPIO pins, per card.
    QTest::newRow("gpio pins: the replace flag empties only its card")
        << int(kMsgGpioPinConfig)
        << QByteArrayList{Body(Gpio(2, true, {Pin(1), Pin(2)})), Body(Gpio(3, true, {Pin(7)})),
                          Body(Gpio(2, true, {Pin(3, 2)})), Body(Gpio(3, false, {Pin(8)}))}
        << kNoPage << int(tcHubView::kLioInfoPage) << "2:3/2 | 3:7/0,8/0"
        << QStringList{"#1 " + gpio, "#2 " + gpio, "#3 " + gpio, "#4 " + gpio} << QStringList{}
        << QStringList{};
    // LIO Properties as the system tab brings a signal for LIO data but not for pins, and Wire
    // Info is not the right square page either. The pins are stored all the same.
    QTest::newRow("gpio pins while another page is shown")
        << int(kMsgGpioPinConfig) << QByteArrayList{Body(Gpio(2, true, {Pin(1)}))}
        << int(tcHubView::kLioPropertiesPage) << int(tcHubView::kWireInfoPage) << "2:1/0"
        << QStringList{} << QStringList{} << QStringList{};
    {
        // A series of one card over several bodies, then a new series of it, then a chunk of
        // that series without the flag.
        tcGpioPinConfig many = Gpio(1, true, {});
        // Preset counts run 0, 1, 2 in turn, so entries differ in size and the body limits do not
        // fall at an even step. Circuit 5, for instance, has two presets and reads "5/2".
        for (uint16_t circuit = 0; circuit < 600; ++circuit)
            many.pins.push_back(Pin(circuit, circuit % 3));
        QByteArrayList bodies = Series(many, &tcGpioPinConfig::pins);
        QVERIFY(bodies.size() >= 3);
        QStringList pins;
        for (uint16_t circuit = 0; circuit < 600; ++circuit)
            pins << QStringLiteral("%1/%2").arg(circuit).arg(circuit % 3);
        QTest::newRow("gpio pins: a series assembles across chunks")
            << int(kMsgGpioPinConfig) << bodies << kNoPage << kNoPage << "1:" + pins.join(',')
            << QStringList{} << QStringList{} << QStringList{};
        // The row above holds its own copy of the bodies, so appending here does not alter it. The
        // flagged body for 900 must remove all 600 earlier pins of card 1, and 901 then joins it.
        bodies << Body(Gpio(1, true, {Pin(900)})) << Body(Gpio(1, false, {Pin(901, 1)}));
        QTest::newRow("gpio pins: a new series replaces, chunks without the flag add")
            << int(kMsgGpioPinConfig) << bodies << kNoPage << kNoPage << "1:900/0,901/1"
            << QStringList{} << QStringList{} << QStringList{};
    }
    {
        // Card 2's pins, then a pin without its card.
        const std::vector<uint8_t> noCard = El(65, "01") + El(152, El(23, "00 09"));
        // The second body is put together by hand because the record builder always sets a card.
        // Its pin must not end up with card 2, so the stored text stays "2:1/0", only report 1 is
        // signalled, and the warning has to match word for word.
        QTest::newRow("gpio pins without their card are dropped")
            << int(kMsgGpioPinConfig)
            << QByteArrayList{Body(Gpio(2, true, {Pin(1)})), ToBytes(noCard)} << kNoPage
            << int(tcHubView::kLioInfoPage) << "2:1/0" << QStringList{"#1 " + gpio} << QStringList{}
            << QStringList{
                   QStringLiteral("warning: Bad message 25 \"GPIO Pin Config\" from trell %1: no "
                                  "card: pins dropped")
                       .arg(kUnit)};
    }

    // Surface buttons: every message is the whole list.
    const QByteArray twoButtons = Buttons({Button(1, 4), Button(2, 5)});
    // A handler that appended would leave "1.4 2.5 1.4 2.5". The signal is still sent for the
    // second, identical message.
    QTest::newRow("surface buttons: the same pins twice are held once")
        << int(kMsgSurfacePinConfig) << QByteArrayList{twoButtons, twoButtons} << kNoPage
        << int(tcHubView::kLioInfoPage) << "1.4 2.5"
        << QStringList{"#1 " + buttons, "#2 " + buttons} << QStringList{} << QStringList{};
    // The second message shares no button with the first, so "3.6" alone shows that the old list
    // is dropped and not merged.
    QTest::newRow("surface buttons while another page is shown")
        << int(kMsgSurfacePinConfig) << QByteArrayList{twoButtons, Buttons({Button(3, 6)})}
        << int(tcHubView::kLioPropertiesPage) << kNoPage << "3.6" << QStringList{} << QStringList{}
        << QStringList{};

    // LIO wires: a message without the begin flag starts the list anew.
    QTest::newRow("lio wires") << int(kMsgLioWires)
                               << QByteArrayList{Wires(true, {Wire(0, 1, "A"), Wire(0, 2, "B")}),
                                                 Wires(false, {Wire(1, 3, "C")}),
                                                 ToBytes(El(179, El(22, "00") + El(23, "00 05") +
                                                                     El(27, Text("Door"))))}
                               << kNoPage << int(tcHubView::kLioInfoPage) << "0/5 Door [N/A] 0 0"
                               << QStringList{"#1 " + refresh, "#2 " + refresh, "#3 " + refresh}
                               << QStringList{"Received: LioWires: begin=true entries: 2",
                                              "Received: LioWires: begin=false entries: 1",
                                              "Received: LioWires: begin=true entries: 1"}
                               << QStringList{};
    // Here the flag is sent as false, which differs from leaving it out. In the row above, the
    // hand-made body without a flag is logged as begin=true and leaves only its own wire, with
    // "N/A", 0 and 0 for the fields it lacks.
    QTest::newRow("lio wires: chunks without the begin flag add")
        << int(kMsgLioWires)
        << QByteArrayList{Wires(true, {Wire(0, 1, "A")}), Wires(false, {Wire(1, 3, "C")})}
        << kNoPage << kNoPage << "0/1 A [Trell LIOs] 1000 1 | 1/3 C [Trell LIOs] 1000 1"
        << QStringList{"#1 " + refresh, "#2 " + refresh}
        << QStringList{"Received: LioWires: begin=true entries: 1",
                       "Received: LioWires: begin=false entries: 1"}
        << QStringList{};
    // The empty stored text means the LIO wire list was left alone. The handler also writes no log
    // line of its own, unlike the one for LIO wires.
    QTest::newRow("audio wires only refresh the page")
        << int(kMsgAudioWires) << QByteArrayList{Wires(true, {Wire(0, 1, "A")})} << kNoPage
        << int(tcHubView::kWireInfoPage) << "" << QStringList{"#1 " + refresh} << QStringList{}
        << QStringList{};

    // Processor names: the begin flag empties the list.
    QTest::newRow("processor inputs")
        << int(kMsgApInputNames)
        << QByteArrayList{Names(false, {"Old"}), Names(true, {"In 1", "In 2"}),
                          Names(false, {"In 3"})}
        << kNoPage << kNoPage << "In 1,In 2,In 3"
        << QStringList{"#1 " + refresh, "#2 " + refresh, "#3 " + refresh}
        << QStringList{"Received: ProcessorInputList: begin=false entries: 1",
                       "Received: ProcessorInputList: begin=true entries: 2",
                       "Received: ProcessorInputList: begin=false entries: 1"}
        << QStringList{};
    // P1 and P2 are stored, P3 joins them, and the next begin flag leaves just Q. The logged
    // number counts the entries of the message and not the list: it is 1 for P3 although three
    // names are then held.
    QTest::newRow("processor presets")
        << int(kMsgApPresetNames)
        << QByteArrayList{Names(true, {"P1", "P2"}), Names(false, {"P3"}), Names(true, {"Q"})}
        << kNoPage << int(tcHubView::kTrellInfoPage) << "Q"
        << QStringList{"#1 " + refresh, "#2 " + refresh, "#3 " + refresh}
        << QStringList{"Received: ProcessorPresetList: begin=true entries: 2",
                       "Received: ProcessorPresetList: begin=false entries: 1",
                       "Received: ProcessorPresetList: begin=true entries: 1"}
        << QStringList{};

    // Wire texts: emptied only by begin with replace, announced at the end mark on page 2.
    const QString srcLine = QStringLiteral(
        "Received: Wire Info Src - info for wires: begin: %1, replace: %2, end: %3, number: %4");
    // Flags are logged as 1 or 0, so rows fill the pattern with numbers in the order begin,
    // replace, end, entry count.
    const QString dstLine = QStringLiteral(
        "Received: Wire Info Dst - info for wires: begin: %1, replace: %2, end: %3, number: %4");
    // Report 1 stores "old" and is announced because it carries the end mark. Report 2 empties the
    // map and stores "a", and reports 2 and 3 stay silent without that mark. Report 4 adds 0/4,
    // overwrites 0/2 with "a2" and is announced.
    QTest::newRow("wire info src in three chunks")
        << int(kMsgWireInfoSrc)
        << QByteArrayList{WireInfo(true, true, true, {{0, 1, "old"}}),
                          WireInfo(true, true, false, {{0, 2, "a"}}),
                          WireInfo(false, false, false, {{0, 3, "b"}}),
                          WireInfo(false, false, true, {{0, 4, "c"}, {0, 2, "a2"}})}
        << kNoPage << int(tcHubView::kWireInfoPage) << "0/2=a2 0/3=b 0/4=c"
        << QStringList{"#1 " + srcInfo, "#4 " + srcInfo}
        << QStringList{srcLine.arg(1).arg(1).arg(1).arg(1), srcLine.arg(1).arg(1).arg(0).arg(1),
                       srcLine.arg(0).arg(0).arg(0).arg(1), srcLine.arg(0).arg(0).arg(1).arg(2)}
        << QStringList{};
    // 0/1 survives since begin came without replace, and 0/2 takes its newer text. Both reports
    // carry the end mark, yet no signal follows because LIO Info is shown and not Wire Info.
    QTest::newRow("wire info src: begin without replace merges")
        << int(kMsgWireInfoSrc)
        << QByteArrayList{WireInfo(true, true, true, {{0, 1, "old"}, {0, 2, "x"}}),
                          WireInfo(true, false, true, {{0, 2, "y"}, {255, 0xFFFF, "z"}})}
        << kNoPage << int(tcHubView::kLioInfoPage) << "0/1=old 0/2=y 255/65535=z" << QStringList{}
        << QStringList{srcLine.arg(1).arg(1).arg(1).arg(2), srcLine.arg(1).arg(0).arg(1).arg(2)}
        << QStringList{};
    // The opposite combination: replace without begin must not empty the map either, so 2/1 is
    // still there after the second report.
    QTest::newRow("wire info dst: replace without begin merges")
        << int(kMsgWireInfoDst)
        << QByteArrayList{WireInfo(true, true, true, {{2, 1, "one"}}),
                          WireInfo(false, true, true, {{2, 2, "two"}})}
        << kNoPage << int(tcHubView::kWireInfoPage) << "2/1=one 2/2=two"
        << QStringList{"#1 " + dstInfo, "#2 " + dstInfo}
        << QStringList{dstLine.arg(1).arg(1).arg(1).arg(1), dstLine.arg(0).arg(1).arg(1).arg(1)}
        << QStringList{};
}

void tst_tcLioHandlers::reports()
{
    QFETCH(int, msgId);
    QFETCH(QByteArrayList, bodies);
    QFETCH(int, systemTab);
    QFETCH(int, squarePage);
    QFETCH(QString, stored);
    QFETCH(QStringList, events);
    QFETCH(QStringList, logs);
    QFETCH(QStringList, traces);

    // Seeds one association so that the salvo rows can show it surviving a reset of the salvos.
    // Rows for other messages do not read it.
    m_fixture.m_db.m_system.salvos.AddAssocConnections(Assoc(0x11, 0x22, {{0x33, 0x44, false}}));
    QVERIFY(m_fixture.StartUnit(kUnit));
    m_fixture.m_view.m_systemTab = systemTab;
    m_fixture.m_view.m_squareId = squarePage;
    // Pages are chosen and old lines cleared only after the unit has started, so that whatever the
    // start wrote to the view is not counted as part of report 1. The spies below are created
    // after the start for the same reason.
    m_fixture.m_view.m_lines.clear();
    tcSquareManager* hub = m_fixture.m_hub.get();
    // The names must equal the texts used in the rows, with %1 where the signal carries the unit
    // id. No row expects sig_update_assoc_connections, so a report that emits it fails the event
    // comparison.
    const std::pair<const char*, std::unique_ptr<QSignalSpy>> spies[] = {
        {"sig_square_lio_data()",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_lio_data)},
        {"sig_square_salvo_data()",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_salvo_data)},
        {"sig_square_gpio_pin_config()",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_gpio_pin_config)},
        {"sig_square_surf_btn_config()",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_surf_btn_config)},
        {"sig_square_update_wire_info_src(%1)",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_update_wire_info_src)},
        {"sig_square_update_wire_info_dst(%1)",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_square_update_wire_info_dst)},
        {"sig_update_assoc_connections()",
         std::make_unique<QSignalSpy>(hub, &tcSquareManager::sig_update_assoc_connections)},
    };
    QSignalSpy log(hub, &tcSquareManager::sig_write_to_log);
    for (const QString& line : traces)
        ExpectTrace(line);

    QStringList seen;
    for (int i = 0; i < bodies.size(); ++i) {
        const QByteArray& body = bodies[i];
        // The spies are read right after this call, so the test relies on the report having been
        // handled by the time it returns.
        QVERIFY(m_fixture.Report(kUnit, static_cast<uint16_t>(msgId),
                                 std::vector<uint8_t>(body.begin(), body.end())));
        const QString mark = QStringLiteral("#%1 ").arg(i + 1);
        // Within one report, signals are listed in the order of the spies array and page refreshes
        // come after them, whatever order they really occurred in. Expected events have to follow
        // this order; across reports the order is the real one.
        for (const auto& [name, spy] : spies) {
            for (const QList<QVariant>& call : *spy)
                seen << mark + (call.isEmpty() ? QString::fromLatin1(name)
                                               : QString::fromLatin1(name).arg(call[0].toInt()));
            // Without this, the next report would count the same calls again under its own number.
            spy->clear();
        }
        for (const QString& line : m_fixture.m_view.m_lines)
            seen << mark + line;
        m_fixture.m_view.m_lines.clear();
    }

    QCOMPARE(Stored(msgId, *hub, kUnit), stored);
    QCOMPARE(seen, events);
    QStringList own;
    // Only lines equal to the hub's own text are left out. A handler line such as "Received:
    // LioWires: begin=true entries: 2" also starts with "Received: " and must be kept.
    const QString hubLine = QStringLiteral("Received: ") + MessageName(msgId).toQString();
    for (const QList<QVariant>& call : log) {
        // Checked for every log line, including the hub's, before it is filtered: the first
        // argument has to be 2 and the second the reporting unit.
        QCOMPARE(call[0].toInt(), 2);
        QCOMPARE(call[1].toInt(), kUnit);
        if (call[2].toString() != hubLine)
            own << call[2].toString();
    }
    QCOMPARE(own, logs);
}

void tst_tcLioHandlers::unitWithoutProxy_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("body");
    // What is applied although no unit sent it; empty for what belongs to a proxy.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<QStringList>("logs");
    // See ExpectTrace.
    QTest::addColumn<QString>("trace");

    // The catalogue belongs to the system and not to a unit, so the handler stores and announces
    // the functions even for an unknown id.
    QTest::newRow("lio data is applied")
        << int(kMsgLioData) << LioData(true, {{1000, "Mic", 1, false}}) << "1000=Mic/1/0"
        << QStringList{"sig_square_lio_data"} << QStringList{} << "";
    // The association count is 0 here because this test, unlike reports(), adds none beforehand.
    QTest::newRow("salvo data is applied")
        << int(kMsgSalvoData) << SalvoData(true, {Salvo(9, "Nine", 1)}) << "9:Nine:1 assoc=0"
        << QStringList{"sig_square_salvo_data"} << QStringList{} << "Recv 1 salvos";
    // The 99 in the text is the id that unitWithoutProxy() passes to the handler, so the two must
    // change together. The wording also differs between handlers, "trell id" here and "square id"
    // for surface buttons, and is matched exactly.
    QTest::newRow("gpio pins are dropped with a warning")
        << int(kMsgGpioPinConfig) << Body(Gpio(2, true, {Pin(1)})) << "" << QStringList{}
        << QStringList{} << "warning: process_GpioPinConfig Do not have a valid trell id: 99";
    QTest::newRow("surface buttons are dropped with a warning")
        << int(kMsgSurfacePinConfig) << Buttons({Button(1, 4)}) << "" << QStringList{}
        << QStringList{} << "warning: process_SurfBtnConfig Do not have a valid square id: 99";
    QTest::newRow("lio wires are dropped") << int(kMsgLioWires) << Wires(true, {Wire(0, 1, "A")})
                                           << "" << QStringList{} << QStringList{} << "";
    QTest::newRow("audio wires are dropped")
        << int(kMsgAudioWires) << Wires(true, {Wire(0, 1, "A")}) << "" << QStringList{}
        << QStringList{} << "";
    QTest::newRow("processor inputs are dropped") << int(kMsgApInputNames) << Names(true, {"In"})
                                                  << "" << QStringList{} << QStringList{} << "";
    QTest::newRow("processor presets are dropped") << int(kMsgApPresetNames) << Names(true, {"P"})
                                                   << "" << QStringList{} << QStringList{} << "";
    // The log line appears even though the texts are dropped, whereas the rows for LIO wires and
    // processor names expect no line at all.
    QTest::newRow("wire info src is logged and dropped")
        << int(kMsgWireInfoSrc) << WireInfo(true, true, true, {{0, 1, "x"}}) << "" << QStringList{}
        << QStringList{"Received: Wire Info Src - info for wires: begin: 1, replace: 1, end: 1, "
                       "number: 1"}
        << "";
    QTest::newRow("wire info dst is logged and dropped")
        << int(kMsgWireInfoDst) << WireInfo(false, false, true, {{0, 1, "x"}, {0, 2, "y"}}) << ""
        << QStringList{}
        << QStringList{"Received: Wire Info Dst - info for wires: begin: 0, replace: 0, end: 1, "
                       "number: 2"}
        << "";
}

// The hub drops frames of units it does not know before any handler; the handlers still stand on
// their own for a unit without proxy. Called directly, on a hub of their own, with every gated page
// shown.
void tst_tcLioHandlers::unitWithoutProxy()
{
    QFETCH(int, msgId);
    QFETCH(QByteArray, body);
    QFETCH(QString, stored);
    QFETCH(QStringList, signalNames);
    QFETCH(QStringList, logs);
    QFETCH(QString, trace);

    // Declared before the hub, which keeps a pointer to it. Locals are destroyed in reverse order,
    // so the view outlives the hub.
    tcRecordingHubView view;
    // With these two pages shown, the signals for LIO data, pins and surface buttons would pass
    // their page check, so a missing pin or button signal comes from the missing proxy.
    view.m_systemTab = tcHubView::kLioPropertiesPage;
    view.m_squareId = tcHubView::kLioInfoPage;
    // This hub has no unit started on it but works on the fixture's system data, which is where
    // Stored looks for functions and salvos.
    tcSquareManager hub(m_fixture.m_db.m_system, tcDbController::GetInstance());
    hub.SetView(&view);
    QStringList emitted;
    QObject::connect(&hub, &tcSquareManager::sig_square_lio_data,
                     [&] { emitted << "sig_square_lio_data"; });
    QObject::connect(&hub, &tcSquareManager::sig_square_salvo_data,
                     [&] { emitted << "sig_square_salvo_data"; });
    QObject::connect(&hub, &tcSquareManager::sig_square_gpio_pin_config,
                     [&] { emitted << "sig_square_gpio_pin_config"; });
    QObject::connect(&hub, &tcSquareManager::sig_square_surf_btn_config,
                     [&] { emitted << "sig_square_surf_btn_config"; });
    QObject::connect(&hub, &tcSquareManager::sig_square_update_wire_info_src,
                     [&] { emitted << "sig_square_update_wire_info_src"; });
    QObject::connect(&hub, &tcSquareManager::sig_square_update_wire_info_dst,
                     [&] { emitted << "sig_square_update_wire_info_dst"; });
    QSignalSpy log(&hub, &tcSquareManager::sig_write_to_log);
    // An empty trace must not be announced, because Qt Test would then wait for an empty message
    // and fail the row when none came.
    if (!trace.isEmpty())
        ExpectTrace(trace);

    // The handler runs directly within this call, without the link, so its effects can be compared
    // at once.
    hub.CallHandler(static_cast<uint16_t>(msgId),
                    reinterpret_cast<const uint8_t*>(body.constData()), body.size(), 99);

    QCOMPARE(Stored(msgId, hub, 99), stored);
    QCOMPARE(emitted, signalNames);
    QStringList lines;
    for (const QList<QVariant>& call : log)
        lines << call[2].toString();
    QCOMPARE(lines, logs);
    // No page may be refreshed for an unknown unit. This matters most for the wire and name
    // messages, which do refresh the page when a proxy exists.
    QCOMPARE(view.m_lines, QStringList{});
}

// Runs the tests under a core application, so no display is needed. The include after it brings in
// the generated meta-object code, required because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(tst_tcLioHandlers)
#include "tst_tcLioHandlers.moc"
