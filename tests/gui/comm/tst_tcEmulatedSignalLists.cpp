#include "emulator/tcEmulatedSignalLists.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalListMessages.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr uint16_t kUnit = 5;

template <class tList, class tSignal>
std::vector<uint8_t> ListBody(const tSignal& signal)
{
    tList list;
    list.list.emplace_back(std::make_unique<tSignal>(signal));
    list.firstChunk = true;
    std::vector<uint8_t> body;
    static_cast<void>(tList::Encode(list, body));
    return body;
}

// The ids and names of a list series, in order, with its markers checked.
template <class tList>
QStringList Listed(const std::vector<tcEmulatedFrame>& frames, uint16_t msgId)
{
    QStringList listed;
    for (size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].msgId != msgId)
            return {QStringLiteral("message %1").arg(frames[k].msgId)};
        tList chunk;
        static_cast<void>(tList::Decode(chunk, frames[k].body.data(), frames[k].body.size()));
        if (chunk.firstChunk != (k == 0) || chunk.lastChunk != (k + 1 == frames.size()))
            return {QStringLiteral("markers of chunk %1").arg(k)};
        for (const auto& signal : chunk.list)
            listed << QStringLiteral("%1 %2")
                          .arg(signal->id & 0x1FF)
                          .arg(QString::fromStdString(signal->GetName()));
    }
    return listed;
}

tcEmulatedTrellConfig Config()
{
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.sourceCount = 3;
    config.destinationCount = 2;
    config.signalsPerChunk = 2;
    return config;
}

} // namespace

// The emulated unit's answers to the hub's signal changes: the unit's whole new list of the
// direction, in id order and chunked as its greeting is, and a delete told back first.
class tst_tcEmulatedSignalLists : public QObject
{
    Q_OBJECT

private slots:
    void receivedSourcesAddOrReplace();
    void receivedDestinationReplaces();
    void deletesAreToldBackWithTheNewList_data();
    void deletesAreToldBackWithTheNewList();
    void otherMessagesAreNotTaken();

private:
    const tcEmulatedTrellContent m_content{Config()};
};

void tst_tcEmulatedSignalLists::receivedSourcesAddOrReplace()
{
    tcEmulatedSignalLists lists(m_content);
    // Three sources at two a chunk, then the destinations.
    std::vector<tcEmulatedFrame> sent = lists.ListFrames();
    QCOMPARE(sent.size(), size_t(3));
    QCOMPARE(Listed<tlDstPList>({sent.back()}, kMsgDstSignalList),
             QStringList({"1 Out 1", "2 Out 2"}));
    sent.pop_back();
    QCOMPARE(Listed<tlSrcPList>(sent, kMsgSrcSignalList),
             QStringList({"1 In 1", "2 In 2", "3 In 3"}));

    tcSrcSignal added = lists.Sources()[1];
    added.id = MakeSigId(kUnit, kSigDevTrell, 0, 7);
    added.SetName("Added");
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(lists.OnFrame(kMsgSrcSignalList, ListBody<tlSrcPList>(added), replies));
    tcSrcSignal renamed = lists.Sources()[0];
    renamed.SetName("Renamed");
    replies.clear();
    QVERIFY(lists.OnFrame(kMsgSrcSignalList, ListBody<tlSrcPList>(renamed), replies));

    QCOMPARE(Listed<tlSrcPList>(replies, kMsgSrcSignalList),
             QStringList({"1 Renamed", "2 In 2", "3 In 3", "7 Added"}));
    QCOMPARE(lists.Sources().size(), size_t(4));
    QCOMPARE(lists.Destinations().size(), size_t(2));
}

void tst_tcEmulatedSignalLists::receivedDestinationReplaces()
{
    tcEmulatedSignalLists lists(m_content);
    tcDstSignal renamed = lists.Destinations()[1];
    renamed.SetName("Desk");
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(lists.OnFrame(kMsgDstSignalList, ListBody<tlDstPList>(renamed), replies));
    QCOMPARE(Listed<tlDstPList>(replies, kMsgDstSignalList), QStringList({"1 Out 1", "2 Desk"}));
}

void tst_tcEmulatedSignalLists::deletesAreToldBackWithTheNewList_data()
{
    QTest::addColumn<uint16_t>("msgId");
    QTest::addColumn<uint32_t>("number");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("source") << uint16_t(kMsgSrcDelete) << 2u << QStringList{"1 In 1", "3 In 3"};
    QTest::newRow("destination") << uint16_t(kMsgDstDelete) << 1u << QStringList{"2 Out 2"};
    QTest::newRow("unknown source")
        << uint16_t(kMsgSrcDelete) << 9u << QStringList{"1 In 1", "2 In 2", "3 In 3"};
}

void tst_tcEmulatedSignalLists::deletesAreToldBackWithTheNewList()
{
    QFETCH(uint16_t, msgId);
    QFETCH(uint32_t, number);
    QFETCH(QStringList, left);
    tcEmulatedSignalLists lists(m_content);
    const uint32_t id = MakeSigId(kUnit, kSigDevTrell, 0, number);
    std::vector<uint8_t> body;
    if (msgId == kMsgSrcDelete) {
        tcIddK7Gui::tcSrcDelete record;
        record.srcId = id;
        record.Encode(body);
    } else {
        tcIddK7Gui::tcDstDelete record;
        record.dstId = id;
        record.Encode(body);
    }
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(lists.OnFrame(msgId, body, replies));
    QVERIFY(!replies.empty());
    QCOMPARE(replies.front().msgId, msgId);
    QCOMPARE(replies.front().body, body);
    replies.erase(replies.begin());
    if (msgId == kMsgSrcDelete)
        QCOMPARE(Listed<tlSrcPList>(replies, kMsgSrcSignalList), left);
    else
        QCOMPARE(Listed<tlDstPList>(replies, kMsgDstSignalList), left);
}

void tst_tcEmulatedSignalLists::otherMessagesAreNotTaken()
{
    tcEmulatedSignalLists lists(m_content);
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(!lists.OnFrame(kMsgHeartbeat, {}, replies));
    QVERIFY(replies.empty());
}

QTEST_GUILESS_MAIN(tst_tcEmulatedSignalLists)
#include "tst_tcEmulatedSignalLists.moc"
