/*
 * Checks how the emulated unit's signal lists answer the hub. Each test builds
 * tcEmulatedSignalLists from a configured content, and most send it a frame through OnFrame() and
 * decode the replies. A changed signal is answered with the unit's entire list of that direction,
 * split into chunks; a delete is answered with its own frame first and then the list. ListBody()
 * makes the one-signal messages, and Listed() turns a chunk series into lines such as "2 In 2" for
 * comparison.
 */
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
    // A wrong message or marker comes back as a single line of text, which the caller's QCOMPARE
    // then prints in place of the expected names.
    QStringList listed;
    for (size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].msgId != msgId)
            return {QStringLiteral("message %1").arg(frames[k].msgId)};
        // The first marker belongs on chunk 0 and the last marker on the final one, so a series of
        // one chunk carries both.
        tList chunk;
        static_cast<void>(tList::Decode(chunk, frames[k].body.data(), frames[k].body.size()));
        if (chunk.firstChunk != (k == 0) || chunk.lastChunk != (k + 1 == frames.size()))
            return {QStringLiteral("markers of chunk %1").arg(k)};
        // The low nine bits of the id are the number passed last to MakeSigId(), so number 7
        // prints as "7 Added".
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
    // At two signals a chunk, three sources need two frames (2 + 1) and two destinations fit in
    // one, so both the split and the single-chunk case occur.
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
    void hostedDeviceFollowsTheUnitsOwn();

private:
    // Const and built once for the test object; each test that uses it makes its own lists, which
    // start from the same signals.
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
    // The destination frame is taken off before the sources are read, because Listed() expects one
    // message id throughout.
    sent.pop_back();
    QCOMPARE(Listed<tlSrcPList>(sent, kMsgSrcSignalList),
             QStringList({"1 In 1", "2 In 2", "3 In 3"}));

    // A copy of an existing source, so that only the id and name differ. No source has number 7,
    // so this one is added; the next keeps its id and replaces source 1.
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
    // Number 9 is not in the list, yet the delete is still told back and followed by the unchanged
    // list.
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
    // The echoed delete has to go, or Listed() would report its id as a wrong message.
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

// A hosted AES67 device's signals come after the unit's own, in its set of device type 4 from
// offset 1; the unit reports the device after its lists and before the configured reports.
void tst_tcEmulatedSignalLists::hostedDeviceFollowsTheUnitsOwn()
{
    tcEmulatedTrellConfig config = Config();
    tcEmulatedAes67Device device;
    device.info.deviceNumber = 3;
    device.info.ipAddress = 0xC0A80114;
    device.info.name = "Stagebox";
    device.sourceCount = 2;
    device.destinationCount = 1;
    config.aes67Devices = {device};
    // A heartbeat serves as the configured report, to show that it lands after the device's.
    config.reports = {tcEmulatedFrame{kMsgHeartbeat, 0, {}}};
    const tcEmulatedTrellContent content(config);
    tcEmulatedSignalLists lists(content);

    const std::vector<tcSrcSignal> sources = lists.Sources();
    QCOMPARE(sources.size(), size_t(5));
    // Three own sources come first, so the device's two stand at indexes 3 and 4, with offsets 1
    // and 2.
    QCOMPARE(sources[3].id, MakeSigId(kUnit, kSigDevAes67, 3, 1));
    QCOMPARE(sources[4].id, MakeSigId(kUnit, kSigDevAes67, 3, 2));
    // The name carries unit 5, device 3 and the two-digit source number; the destination below has
    // D where the sources have S.
    QCOMPARE(QString::fromStdString(sources[4].GetName()), QStringLiteral("A5-3S02"));
    QCOMPARE(QString::fromStdString(sources[4].GetLocation()), QStringLiteral("Stagebox"));
    QCOMPARE(int(sources[4].width), 2);
    QCOMPARE(sources[4].GetStreams().at(0).refClock, 1u);
    const std::vector<tcDstSignal> destinations = lists.Destinations();
    QCOMPARE(destinations.size(), size_t(3));
    // This is the same id as sources[3]: ids repeat across directions, so an id alone does not
    // tell a source from a destination.
    QCOMPARE(destinations[2].id, MakeSigId(kUnit, kSigDevAes67, 3, 1));
    QCOMPARE(QString::fromStdString(destinations[2].GetName()), QStringLiteral("A5-3D01"));
    QCOMPARE(content.SourceIds().back(), MakeSigId(kUnit, kSigDevAes67, 3, 2));

    const std::vector<tcEmulatedFrame>& reports = content.Reports();
    QCOMPARE(reports.size(), size_t(2));
    QCOMPARE(reports[0].msgId, uint16_t(kMsgAes67Info));
    tcIddK7Gui::tcAES67Info reported;
    QVERIFY(reported.Decode(reports[0].body.data(), reports[0].body.size()) >= 0);
    QCOMPARE(int(reported.deviceNumber), 3);
    QCOMPARE(reported.ipAddress, 0xC0A80114u);
    QCOMPARE(QString::fromStdString(reported.name), QStringLiteral("Stagebox"));
    QCOMPARE(reports[1].msgId, uint16_t(kMsgHeartbeat));
}

// Needs no display; the .moc include below is required because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_GUILESS_MAIN(tst_tcEmulatedSignalLists)
#include "tst_tcEmulatedSignalLists.moc"
