#include "common/core/MessageCatalogue.h"
#include "common/core/SignalLists.h"
#include "emulator/tcEmulatedSignalLists.h"
#include "gui/db/tcDbController.h"
#include "tests/support/HubTestFixture.h"

#include <QtTest>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int kUnit = 6;

// The entry of one signal as a one-signal list body carries it.
template <class tList, class tRecord>
std::vector<uint8_t> EntryBytes(const tRecord& record)
{
    tList list;
    list.list.emplace_back(std::make_unique<tRecord>(record));
    std::vector<uint8_t> body;
    (void)tList::Encode(list, body);
    return body;
}

// Every signal of the lists of one message the unit sends on a new link, by id.
template <class tList, class tRecord>
std::map<uint32_t, tRecord> Sent(const tcEmulatedTrellContent& content, uint16_t msgId)
{
    std::map<uint32_t, tRecord> sent;
    for (const tcEmulatedFrame& frame : tcEmulatedSignalLists(content).ListFrames()) {
        if (frame.msgId != msgId)
            continue;
        tList list;
        (void)tList::Decode(list, frame.body.data(), frame.body.size());
        for (const auto& signal : list.list)
            sent.emplace(signal->id, *signal);
    }
    return sent;
}

} // namespace

// A unit's signal lists travel the whole road (emulated unit, link, hub, list handlers, database
// writers) and come back from the database as the same signals: read back and encoded again, each
// gives the entry the unit sent, channels, logic circuits and streams included.
class tst_SignalRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void listsComeBackWhole()
    {
        tcEmulatedTrellConfig config;
        config.unitId = kUnit;
        config.name = "Round";
        config.signalsPerChunk = 25;
        const tcEmulatedTrellContent content(config);
        QVERIFY(m_fixture.StartUnit(config));

        Check<tlSrcPList, tcSrcSignal>(content, kMsgSrcSignalList, 1, 96);
        Check<tlDstPList, tcDstSignal>(content, kMsgDstSignalList, 0, 78);
    }

private:
    template <class tList, class tRecord>
    void Check(const tcEmulatedTrellContent& content, uint16_t msgId, uint32_t direction,
               size_t count)
    {
        const auto sent = Sent<tList, tRecord>(content, msgId);
        QCOMPARE(sent.size(), count);
        // The unit counts as configured at the first chunk of each list; the rest may still come.
        QVERIFY(tcHubFixture::WaitFor(
            [&] { return tcDbController::GetInstance().GetSignalIds(direction).size() == count; }));
        int withLio = 0;
        int withStreams = 0;
        for (const auto& [id, signal] : sent) {
            tRecord stored;
            QVERIFY2(tcDbController::GetInstance().GetSignal(direction, id, stored),
                     qPrintable(QString::number(id, 16)));
            QCOMPARE(EntryBytes<tList>(stored), EntryBytes<tList>(signal));
            withLio += signal.lio[0].inUse;
            if constexpr (std::is_same_v<tRecord, tcSrcSignal>)
                withStreams += signal.GetStreams().size() > 1 ? 1 : 0;
        }
        // The lists did carry what is worth checking.
        QVERIFY(withLio > 0);
        if constexpr (std::is_same_v<tRecord, tcSrcSignal>)
            QVERIFY(withStreams > 0);
    }

    tcHubFixture m_fixture;
};

QTEST_GUILESS_MAIN(tst_SignalRoundTrip)
#include "tst_SignalRoundTrip.moc"
