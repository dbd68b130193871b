/*
 * Feeds encoded signal lists and deletions straight into tcSquareManager::ProcessMsg() and checks
 * what follows: database rows, hub signals, log lines, dialog notices and the state of the unit's
 * square. No network takes part; a unit is known once AddUnit() has passed in its announcement.
 * Chunks carry a first and a last flag, and the hub reports a unit as configured when both its
 * source and its destination list have begun to come in. Where set-up steps raise signals of their
 * own, the spies are created after them.
 */
#include "gui/comm/tcSignalListHandlers.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalListMessages.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/UnitRecords.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using DbTest::Destination;
using DbTest::DstChunk;
using DbTest::Source;
using DbTest::SrcChunk;

constexpr int kUnit = 9;

// A hub whose links never connect: nothing listens in the test network, and the pacer retries
// only after the test is over.
tcHubTimings QuietLinks()
{
    tcHubTimings timings;
    timings.pacerRetryMs = 600000;
    return timings;
}

// One whole list chunk.
template <class tList>
std::vector<uint8_t> ListBody(const tList& list)
{
    std::vector<uint8_t> body;
    // Encode() returns what was left over. A remainder would make the test send a cut list
    // unnoticed, so it ends the run.
    const size_t left = tList::Encode(list, body);
    if (left != 0)
        qFatal("test chunk does not fit one body");
    return body;
}

template <class tRecord>
std::vector<uint8_t> Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

uint32_t Sig(uint32_t unit, uint32_t set, uint32_t number)
{
    return MakeSigId(unit, 0, set, number);
}

} // namespace

class tst_tcSignalListHandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup() { m_hub.reset(); }
    void cleanupTestCase() { m_db.Close(); }

    void firstListsConfigureTheUnit();
    void emptyChunkMovesTheFlags();
    void olderFirmwareOfType12GetsGainType_data();
    void olderFirmwareOfType12GetsGainType();
    void levelTables();
    void listsOfUnknownUnitsAreDropped();
    void deletions();
    void startProgress_data();
    void startProgress();

private:
    // unit is the sender, which may differ from the unit inside a signal id. Results are checked
    // right after the call without turning the event loop, so the handlers must do their work
    // before returning.
    void Receive(uint16_t msgId, const std::vector<uint8_t>& body, int unit = kUnit)
    {
        m_hub->ProcessMsg(msgId, body.data(), static_cast<int>(body.size()), unit);
    }
    tcSquare* AddUnit(const tcIddK7Gui::tcTrellAnnounce& announce)
    {
        return m_hub->AddSquare(announce);
    }

    tcDbFixture m_db;
    std::unique_ptr<tcSquareManager> m_hub;
};

void tst_tcSignalListHandlers::init()
{
    // The hub is made on a freshly reset database, so each test and data row starts with no units
    // and no signals.
    m_db.Reset();
    m_hub = std::make_unique<tcSquareManager>(m_db.m_system, tcDbController::GetInstance(),
                                              QuietLinks());
}

void tst_tcSignalListHandlers::firstListsConfigureTheUnit()
{
    AddUnit(TestAnnouncement(kUnit));
    QSignalSpy recv(m_hub.get(), &tcSquareManager::sig_square_recv_signals);
    QSignalSpy configured(m_hub.get(), &tcSquareManager::sig_square_configured);
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);

    // Three source chunks: the first only sets the flag, the others announce new signals.
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(Sig(kUnit, 0, 1))}, true)));
    QCOMPARE(recv.count(), 0);
    Receive(kMsgSrcSignalList,
            ListBody(SrcChunk({Source(Sig(kUnit, 0, 2)), Source(Sig(kUnit, 0, 3))})));
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(Sig(kUnit, 0, 4))}, false, true)));
    QCOMPARE(recv.count(), 2);
    QCOMPARE(recv.at(1).at(0).toInt(), kUnit);
    // The source list alone does not configure the unit: it still waits for the destinations.
    QCOMPARE(configured.count(), 0);

    // The first destination chunk completes the start-up instead of announcing signals.
    Receive(kMsgDstSignalList, ListBody(DstChunk({Destination(Sig(kUnit, 0, 1))}, true, true)));
    QCOMPARE(configured.count(), 1);
    QCOMPARE(recv.count(), 2);
    QCOMPARE(m_hub->ConfiguredIds(), QList<int>{kUnit});
    Receive(kMsgDstSignalList, ListBody(DstChunk({Destination(Sig(kUnit, 0, 2))}, true, true)));
    QCOMPARE(configured.count(), 1);
    // Two from the later source chunks and one from this second destination chunk.
    QCOMPARE(recv.count(), 3);

    // 1 + 2 + 1 sources: the chunk that raised no signal was stored as well.
    QCOMPARE(DbTest::RowCount(DbTest::kSources), 4);
    QCOMPARE(DbTest::RowCount(DbTest::kDestinations), 2);
    QStringList lines;
    for (const auto& call : log)
        lines << call.at(2).toString();
    QVERIFY(lines.contains("Received: Src Signal List Message 2 Signals"));
    QVERIFY(lines.contains("Received: Dst Signal List Message 1 Signals"));
    // The dialogs saw every chunk.
    QVERIFY(
        m_db.m_listener.m_lines.contains(QStringLiteral("crosspoint SetDstList [%1] first=1 last=1")
                                             .arg(DbTest::Hex(Sig(kUnit, 0, 2)))));
}

void tst_tcSignalListHandlers::emptyChunkMovesTheFlags()
{
    tcSquare* square = AddUnit(TestAnnouncement(kUnit));
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    QSignalSpy configured(m_hub.get(), &tcSquareManager::sig_square_configured);
    // Drops whatever the set-up has recorded, so that a line found at the end comes from the empty
    // chunks.
    m_db.m_listener.m_lines.clear();

    // The source chunk carries the first flag alone and the destination chunk the last flag alone.
    // Each still marks its list as received, so even a unit without signals gets configured.
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({}, true)));
    Receive(kMsgDstSignalList, ListBody(DstChunk({}, false, true)));

    QVERIFY(square->SrcListReceived());
    QVERIFY(square->DstListReceived());
    QCOMPARE(configured.count(), 1);
    QVERIFY(m_db.m_listener.m_lines.isEmpty());
    bool loggedZero = false;
    for (const auto& call : log)
        loggedZero |= call.at(2).toString() == "Received: Src Signal List Message 0 Signals";
    QVERIFY(loggedZero);
}

void tst_tcSignalListHandlers::olderFirmwareOfType12GetsGainType_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<uint32_t>("set");
    QTest::addColumn<int>("gainType");

    // Build 700 is the last that gets gain type 1; from 701 on the record's own 0 stays.
    QTest::newRow("3.6.700 local source") << 12u << 6 << 700 << 0u << 1;
    QTest::newRow("3.6.699 local source") << 12u << 6 << 699 << 0u << 1;
    QTest::newRow("3.6.701 keeps") << 12u << 6 << 701 << 0u << 0;
    // Build 0 is below 700, but minor 7 ranks first: the version must be compared as a whole, not
    // by build alone.
    QTest::newRow("3.7.0 keeps") << 12u << 7 << 0 << 0u << 0;
    QTest::newRow("other set keeps") << 12u << 6 << 700 << 3u << 0;
    QTest::newRow("other type keeps") << 11u << 6 << 700 << 0u << 0;
}

void tst_tcSignalListHandlers::olderFirmwareOfType12GetsGainType()
{
    QFETCH(uint32_t, type);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(uint32_t, set);
    QFETCH(int, gainType);

    AddUnit(TestAnnouncement(kUnit, type, 3, static_cast<uint16_t>(minor),
                             static_cast<uint16_t>(build)));
    const uint32_t id = Sig(kUnit, set, 5);
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(id)}, true, true)));

    // Comparing the whole list also proves that exactly one row has the id.
    QCOMPARE(DbTest::Rows("SELECT [GainType] FROM SignalsSource WHERE [SigId] = ?", {id}),
             QStringList{QString::number(gainType)});
}

void tst_tcSignalListHandlers::levelTables()
{
    tcSquare* square = AddUnit(TestAnnouncement(kUnit));
    auto source = Source(Sig(kUnit, 0, 1));
    // The record is changed before it is encoded, so the values travel in the message body.
    source->gainLevel = -120;
    source->balance = 7;
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({source}, true)));
    QCOMPARE(square->InputLevels().size(), 1);
    QCOMPARE(square->InputLevels().value(source->id).level, int16_t(-120));

    // A later chunk with the same signal replaces its entry.
    auto again = Source(source->id);
    again->gainLevel = 30;
    again->balance = -2;
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({again}, false, true)));
    // Still one entry: the table is keyed by signal id, so level -120 and balance 7 give way to 30
    // and -2.
    QCOMPARE(square->InputLevels().size(), 1);
    QCOMPARE(square->InputLevels().value(source->id).level, int16_t(30));
    QCOMPARE(square->InputLevels().value(source->id).balance, int16_t(-2));

    auto destination = Destination(Sig(kUnit, 0, 2));
    destination->gainLevel = 11;
    Receive(kMsgDstSignalList, ListBody(DstChunk({destination}, true, true)));
    QCOMPARE(square->OutputLevels().value(destination->id).level, int16_t(11));

    // Units of type 8 keep no level tables.
    tcSquare* eight = AddUnit(TestAnnouncement(kUnit + 1, 8));
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(Sig(kUnit + 1, 0, 1))}, true)), kUnit + 1);
    QVERIFY(eight->InputLevels().isEmpty());
    // One source from each unit: the repeated signal added no row, and the type 8 unit goes
    // without the level table but not without its database entry.
    QCOMPARE(DbTest::RowCount(DbTest::kSources), 2);
}

void tst_tcSignalListHandlers::listsOfUnknownUnitsAreDropped()
{
    QSignalSpy log(m_hub.get(), &tcSquareManager::sig_write_to_log);
    QSignalSpy recv(m_hub.get(), &tcSquareManager::sig_square_recv_signals);
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(Sig(kUnit, 0, 1))}, true)));
    Receive(kMsgDstSignalList, ListBody(DstChunk({Destination(Sig(kUnit, 0, 1))}, true)));
    QCOMPARE(DbTest::RowCount(DbTest::kSources), 0);
    QCOMPARE(DbTest::RowCount(DbTest::kDestinations), 0);
    // No log line either: a list from a unit that was never added leaves no trace.
    QCOMPARE(log.count(), 0);
    QCOMPARE(recv.count(), 0);
}

void tst_tcSignalListHandlers::deletions()
{
    AddUnit(TestAnnouncement(kUnit));
    // a and b serve as source and destination ids alike, so a deletion on one side must leave the
    // other alone: a goes as a source and stays as a destination.
    const uint32_t a = Sig(kUnit, 0, 1), b = Sig(kUnit, 0, 2), c = Sig(kUnit, 0, 3);
    Receive(kMsgSrcSignalList, ListBody(SrcChunk({Source(a), Source(b), Source(c)}, true, true)));
    Receive(kMsgDstSignalList, ListBody(DstChunk({Destination(a), Destination(b)}, true, true)));
    QSignalSpy recv(m_hub.get(), &tcSquareManager::sig_square_recv_signals);
    QSignalSpy aes(m_hub.get(), &tcSquareManager::sig_clear_src_aes_error);

    tcIddK7Gui::tcSrcDelete one;
    one.srcId = a;
    Receive(kMsgSrcDelete, Body(one));
    QCOMPARE(aes.count(), 1);
    QCOMPARE(aes.at(0).at(0).toUInt(), a);

    // The pages hear of the unit that reported the deletion, whatever unit owns the signal.
    AddUnit(TestAnnouncement(kUnit + 1));
    tcIddK7Gui::tcDstDelete dst;
    dst.dstId = b;
    Receive(kMsgDstDelete, Body(dst), kUnit + 1);
    QVERIFY(!recv.isEmpty());
    QCOMPARE(recv.last().at(0).toInt(), kUnit + 1);

    tcIddK7Gui::tcDeleteSrcList list;
    list.ids = {b, c};
    Receive(kMsgDeleteSrcList, Body(list));
    // One for a, then one each for b and c: AES errors are cleared per id.
    QCOMPARE(aes.count(), 3);

    // An empty list still tells the pages once; a destination list clears no AES error.
    Receive(kMsgDeleteDstList, Body(tcIddK7Gui::tcDeleteDstList()));
    // Four deletion messages have come in by now. The count follows the messages, not the ids,
    // since the list with b and c adds one.
    QCOMPARE(recv.count(), 4);
    QCOMPARE(aes.count(), 3);

    // A deletion without its id deletes nothing.
    Receive(kMsgDstDelete, {});
    QCOMPARE(DbTest::RowCount(DbTest::kSources), 0);
    // b went with the earlier message, so a must remain after the one without an id.
    QCOMPARE(DbTest::Rows("SELECT [SigId] FROM SignalsDest"), QStringList{QString::number(a)});
    QVERIFY(m_db.m_listener.m_lines.contains(
        QStringLiteral("salvo RemoveSignal 0 %1").arg(DbTest::Hex(b))));
}

void tst_tcSignalListHandlers::startProgress_data()
{
    QTest::addColumn<int>("started");
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");

    QTest::newRow("first unit") << 1 << 0 << 0 << "Adding Trell: Unit 100 [0 of 1]";
    // 19 of 20 is 95 percent and is shown as 100; 18 of 20 is exactly 90 and stays. Unit 119 is
    // the twentieth, counted from 100.
    QTest::newRow("19 of 20 rounds up") << 20 << 19 << 100 << "Adding Trell: Unit 119 [19 of 20]";
    QTest::newRow("18 of 20") << 20 << 18 << 90 << "Adding Trell: Unit 119 [18 of 20]";
}

void tst_tcSignalListHandlers::startProgress()
{
    QFETCH(int, started);
    QFETCH(int, configured);
    QFETCH(int, percent);
    QFETCH(QString, text);

    // The last unit is held back so that the spy sees its splash message alone. With started = 1
    // this loop does nothing.
    for (int i = 0; i < started - 1; ++i)
        AddUnit(TestAnnouncement(100 + i));
    for (int i = 0; i < configured; ++i)
        m_hub->SetSquareConfigured(100 + i, QStringLiteral("test"));
    QSignalSpy splash(m_hub.get(), &tcSquareManager::sig_splash_message);
    AddUnit(TestAnnouncement(100 + started - 1));

    QCOMPARE(splash.count(), 1);
    QCOMPARE(splash.at(0).at(0).toString(), text);
    QCOMPARE(splash.at(0).at(1).toInt(), percent);
    // The unit just added has sent no lists yet, so this is false even on the row that shows 100
    // percent.
    QCOMPARE(m_hub->AllConfigured(), false);
}

QTEST_GUILESS_MAIN(tst_tcSignalListHandlers)
#include "tst_tcSignalListHandlers.moc"
