/*
 * Plays the remote side of tcUnitEmulator over real TCP and UDP sockets and checks what the
 * emulated units send, answer and record. Before each test init() makes an emulator with unit 5; a
 * TCP test connects a tcPeer to the unit's port, usually reads past the greeting, writes frames
 * and waits for a certain number or kind of frames in return. ReadSeries condenses the signal list
 * chunks into counts and sets that can be compared. The UDP tests join the multicast group on the
 * loopback card. Ports and group are fixed, so two runs at once on one machine would disturb each
 * other.
 */
#include "emulator/LoopbackCard.h"
#include "emulator/tcUnitEmulator.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/tcRxParser.h"
#include "tests/support/HexBytes.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using tvBytes = std::vector<uint8_t>;
using tvFrames = std::vector<tcEmulatedFrame>;

// An upper limit for one wait, not a delay: a wait ends as soon as its condition holds, so a
// generous value mainly costs time when a test fails.
constexpr int kWaitMs = 3000;

// Leaves the signal counts and the second feature flags at their defaults. Tests depend on that:
// they expect 96 sources, 78 destinations and port 50005 of this unit.
tcEmulatedTrellConfig UnitFive()
{
    tcEmulatedTrellConfig config;
    config.unitId = 5;
    config.name = "Studio 5";
    config.swBuild = 12;
    config.featureFlags = 0x10;
    config.systemId = 3;
    return config;
}

tvBytes Frame(uint16_t msgId, uint16_t tag, const tvBytes& body)
{
    tvBytes frame;
    // A body that cannot be framed is a mistake in the test itself. qFatal ends the run here,
    // where an empty frame would only show up later as an unexplained timeout.
    if (!BuildFrame(msgId, tag, body, frame))
        qFatal("test frame not built");
    return frame;
}

// Makes a deep copy, so a temporary vector may be passed. The size is given, so zero bytes inside
// a frame do not cut it short.
QByteArray Bytes(const tvBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

class tcFrameCollector : public IddComms::tcRxParser
{
public:
    tvFrames frames;

protected:
    // Copies the payload, so the stored frames do not depend on the parser's buffer. A length of 0
    // gives an empty range and thus an empty body.
    void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) override
    {
        frames.push_back({header.msgId, header.tag, tvBytes(payload, payload + length)});
    }
};

// The hub's side of a link, on the test thread: a plain socket and a frame parser.
class tcPeer
{
public:
    // True once the TCP connection stands, which does not yet mean that the unit has accepted it.
    // Tests that look at the emulator's side therefore poll IsConnected or ConnectionCount.
    bool Connect(uint16_t port)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return socket.waitForConnected(kWaitMs);
    }

    // Reads until `done` holds for the frames so far; false when time runs out or the link closes.
    // Bytes that the test thread's events already buffered count too.
    bool ReadUntil(const std::function<bool(const tvFrames&)>& done, int timeoutMs = kWaitMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            // Drains the socket before the check and before any wait: waitForReadyRead waits for
            // new bytes, so waiting first could use up the time while the answer already sits in
            // the buffer. This also gives `done` at least one look, however short the timeout.
            const QByteArray data = socket.readAll();
            raw += data;
            parser.Feed(reinterpret_cast<const uint8_t*>(data.constData()),
                        static_cast<size_t>(data.size()));
            if (done(parser.frames))
                return true;
            // Each wait gets only what is left of the deadline, so a link that delivers its bytes
            // in small pieces cannot stretch the call far beyond timeoutMs.
            if (deadline.hasExpired() ||
                !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return false;
        }
    }

    // Through the closing marker of the destination list.
    bool ReadGreeting()
    {
        // Looks at the newest frame only, so it suits links on which nothing follows the
        // destination list at once. If a further message came in the same read, back() would be
        // that message and the wait would run out; systemSettings() waits for its last report
        // instead.
        return ReadUntil([](const tvFrames& frames) {
            if (frames.empty() || frames.back().msgId != kMsgDstSignalList)
                return false;
            tlDstPList chunk;
            tlDstPList::Decode(chunk, frames.back().body.data(), frames.back().body.size());
            return chunk.lastChunk;
        });
    }

    // Counts over the whole life of the link, as the collector drops no frames. Callers therefore
    // wait for a running total, such as 2 for the second salvo report.
    size_t CountOf(uint16_t msgId) const
    {
        return static_cast<size_t>(
            std::count_if(parser.frames.begin(), parser.frames.end(),
                          [msgId](const tcEmulatedFrame& f) { return f.msgId == msgId; }));
    }

    QTcpSocket socket;
    tcFrameCollector parser;
    // Every byte read, junk between frames included. The parsed frames do not show that junk, so
    // garbageBetweenFrames() measures it here.
    QByteArray raw;
};

// One signal list series as a receiver sees it.
struct tcSeries
{
    int chunks = 0;
    // The opening marker only in the first chunk, the closing marker only in the last.
    bool markersRight = true;
    // The largest values over the whole series, to be held against the configured chunk size and
    // the frame limit.
    size_t mostSignals = 0;
    size_t largestBody = 0;
    // In order of arrival and with duplicates kept, so it can be compared directly with the
    // emulator's own list.
    std::vector<uint32_t> ids;
    // A set, so a repeated name shows as a size below the number of signals.
    std::set<std::string> names;
    std::vector<int> widths;
    // Card and circuit of each channel. A circuit used by two signals counts once, which makes an
    // overlap visible in the size.
    std::set<std::pair<int, int>> circuits;
};

// Passes over other messages, so it says nothing about how the lists lie between them; greeting()
// checks that order itself. With no matching frame, chunks is 0 and markersRight stays true, so
// the chunk count has to be checked along with the markers.
template <class List>
tcSeries ReadSeries(const tvFrames& frames, uint16_t msgId)
{
    tcSeries series;
    std::vector<const tcEmulatedFrame*> mine;
    for (const tcEmulatedFrame& frame : frames) {
        if (frame.msgId == msgId)
            mine.push_back(&frame);
    }
    for (size_t i = 0; i < mine.size(); ++i) {
        List chunk;
        List::Decode(chunk, mine[i]->body.data(), mine[i]->body.size());
        // One wrong chunk spoils the result for good. In a series of three, chunk 0 must carry
        // only the opening marker, chunk 1 neither and chunk 2 only the closing one; a single
        // chunk must carry both.
        series.markersRight = series.markersRight && chunk.firstChunk == (i == 0) &&
                              chunk.lastChunk == (i + 1 == mine.size());
        series.mostSignals = std::max(series.mostSignals, chunk.list.size());
        series.largestBody = std::max(series.largestBody, mine[i]->body.size());
        for (const auto& signal : chunk.list) {
            series.ids.push_back(signal->id);
            series.names.insert(signal->GetName());
            series.widths.push_back(signal->width);
            for (size_t c = 0; c < signal->ChannelCount(); ++c)
                series.circuits.emplace(signal->channels[c].card, signal->channels[c].circuit);
        }
    }
    series.chunks = static_cast<int>(mine.size());
    return series;
}

} // namespace

class tst_tcUnitEmulator : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test and every data row. cleanup() destroys it at once, so port 50005 is
    // free again when the next init() adds unit 5.
    std::unique_ptr<tcUnitEmulator> m_emu;

private slots:
    void init()
    {
        m_emu = std::make_unique<tcUnitEmulator>();
        // When this check fails, Qt Test does not run the test function, so the tests may take
        // unit 5 for granted.
        QVERIFY(m_emu->AddUnit(UnitFive()));
    }
    void cleanup() { m_emu.reset(); }

    void greeting_data()
    {
        QTest::addColumn<int>("perChunk");
        QTest::addColumn<int>("sources");
        QTest::addColumn<int>("destinations");
        // Lower limits, since the exact split depends on how large the signals are when encoded.
        // At ten per chunk, 96 sources need 10 chunks and 78 destinations need 8. 600 sources do
        // not fit one payload, hence at least 2. A list without signals still takes one chunk,
        // which carries both markers.
        QTest::addColumn<int>("minSourceChunks");
        QTest::addColumn<int>("minDestinationChunks");
        QTest::addColumn<QString>("versionText");
        // What the version message must say. With no text configured the unit makes up its own,
        // whose last number, 12, matches the swBuild of UnitFive().
        QTest::addColumn<QString>("greetedVersion");
        QTest::newRow("defaults") << 0 << 96 << 78 << 1 << 1 << QString() << "3.7.12 EMULATED";
        QTest::newRow("ten per chunk, own version") << 10 << 96 << 78 << 10 << 8 << "4.1.2 Rev3"
                                                    << "4.1.2 Rev3";
        QTest::newRow("longer than a body, none")
            << 0 << 600 << 0 << 2 << 1 << QString() << "3.7.12 EMULATED";
    }
    void greeting()
    {
        QFETCH(int, perChunk);
        QFETCH(int, sources);
        QFETCH(int, destinations);
        QFETCH(int, minSourceChunks);
        QFETCH(int, minDestinationChunks);
        QFETCH(QString, versionText);
        QFETCH(QString, greetedVersion);
        // A second unit beside unit 5. Its id decides the port, so unit 7 is reached at 50007.
        tcEmulatedTrellConfig config = UnitFive();
        config.unitId = 7;
        config.versionText = versionText.toStdString();
        config.signalsPerChunk = static_cast<size_t>(perChunk);
        config.sourceCount = static_cast<uint16_t>(sources);
        config.destinationCount = static_cast<uint16_t>(destinations);
        QVERIFY(m_emu->AddUnit(config));

        tcPeer peer;
        QVERIFY(peer.Connect(50007));
        QVERIFY(peer.ReadGreeting());
        const tvFrames& frames = peer.parser.frames;

        const tcSeries src = ReadSeries<tlSrcPList>(frames, kMsgSrcSignalList);
        const tcSeries dst = ReadSeries<tlDstPList>(frames, kMsgDstSignalList);
        // The expected order is built from the received chunk counts: any number of chunks passes,
        // but an interleaved or misplaced frame does not. Two source chunks and one destination
        // chunk give version, net info, source, source, destination.
        std::vector<uint16_t> order{kMsgVersion, kMsgNetInfo};
        order.insert(order.end(), static_cast<size_t>(src.chunks), kMsgSrcSignalList);
        order.insert(order.end(), static_cast<size_t>(dst.chunks), kMsgDstSignalList);
        std::vector<uint16_t> got;
        for (const tcEmulatedFrame& frame : frames)
            got.push_back(frame.msgId);
        QCOMPARE(got, order);

        tcIddK7Gui::tcVersion version;
        version.Decode(frames[0].body.data(), frames[0].body.size());
        QCOMPARE(QString::fromStdString(version.swVersion), greetedVersion);
        tcIddK7Gui::tcNetInfo net;
        net.Decode(frames[1].body.data(), frames[1].body.size());
        QCOMPARE(net.name, std::string("Studio 5"));
        QCOMPARE(net.ipAddress, 0x7F000001u);

        QVERIFY(src.markersRight);
        QVERIFY(dst.markersRight);
        QVERIFY(src.chunks >= minSourceChunks);
        QVERIFY(dst.chunks >= minDestinationChunks);
        QVERIFY(src.largestBody <= kFrameMaxPayload);
        // 0 leaves the chunk size to the unit, and then only the payload limit applies.
        if (perChunk > 0)
            QVERIFY(src.mostSignals <= size_t(perChunk) && dst.mostSignals <= size_t(perChunk));

        QCOMPARE(src.ids, m_emu->SourceIds(7));
        QCOMPARE(dst.ids, m_emu->DestinationIds(7));
        QCOMPARE(src.ids.size(), size_t(sources));
        QCOMPARE(dst.ids.size(), size_t(destinations));
        // Sources and destinations are kept apart, so each direction needs ids of its own only.
        QCOMPARE(std::set<uint32_t>(src.ids.begin(), src.ids.end()).size(), size_t(sources));
        QCOMPARE(std::set<uint32_t>(dst.ids.begin(), dst.ids.end()).size(), size_t(destinations));
        for (const uint32_t id : src.ids)
            QVERIFY(SigIdUnit(id) == 7 && SigIdDeviceType(id) == kSigDevTrell);
        QCOMPARE(src.names.size(), size_t(sources));
        QVERIFY(src.names.count("In 1") == 1 && src.names.count("In 96") == 1);
        QCOMPARE(src.widths[0], 1);
        QCOMPARE(src.widths[1], 2);
        // Widths of one and two channels take turns, so each pair of sources uses three circuits:
        // 96 sources give 96 / 2 * 3 = 144, and an odd last one would add 1. A circuit given out
        // twice would make the set smaller.
        QCOMPARE(src.circuits.size(), size_t(sources / 2 * 3 + sources % 2));

        // Polled, because what the peer has read does not tell whether the emulator's own record
        // of the link is up to date.
        QTRY_VERIFY(m_emu->IsConnected(7));
        QCOMPARE(m_emu->ConnectionCount(7), 1);
    }

    void exchangesFrames()
    {
        QVERIFY(!m_emu->Send(5, kMsgHeartbeat, {})); // no link yet
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(peer.ReadGreeting());

        // Written from a timer of the waiting thread, as a hub would: the wait runs its events.
        QTimer::singleShot(20, &peer.socket, [&peer] {
            peer.socket.write(
                Bytes(Frame(kMsgHeartbeat, 0, {}) + Frame(kMsgGpioPinConfig, 1, {1, 2, 3})));
        });
        // Both frames went out in one write, so the unit has to split them. Waiting for the second
        // one means that the heartbeat before it is recorded too when the call returns.
        QVERIFY(m_emu->WaitForMessage(5, kMsgGpioPinConfig, kWaitMs));
        const tvFrames received = m_emu->Received(5);
        QCOMPARE(received.size(), size_t(2));
        QCOMPARE(received[0].msgId, uint16_t(kMsgHeartbeat));
        QVERIFY(received[0].body.empty());
        QCOMPARE(received[1].msgId, uint16_t(kMsgGpioPinConfig));
        QCOMPARE(received[1].tag, uint16_t(1));
        QCOMPARE(received[1].body, (tvBytes{1, 2, 3}));
        m_emu->ClearReceived(5);
        QVERIFY(m_emu->Received(5).empty());

        const size_t before = peer.parser.frames.size();
        QVERIFY(m_emu->Send(5, kMsgConsoleString, {0x41, 0}, 4));
        QVERIFY(m_emu->SendRaw(5, Frame(kMsgClockInfo, 0, {})));
        // One byte over the limit: the frame is refused, and nothing of it may reach the link.
        QVERIFY(!m_emu->Send(5, kMsgConsoleString, tvBytes(kFrameMaxPayload + 1)));
        // Compares with == on purpose of the count: a surplus frame, such as one from the refused
        // Send, would make this wait or the next one miss its number and fail.
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 2; }));
        QCOMPARE(peer.parser.frames[before].msgId, uint16_t(kMsgConsoleString));
        QCOMPARE(peer.parser.frames[before].tag, uint16_t(4));
        QCOMPARE(peer.parser.frames[before + 1].msgId, uint16_t(kMsgClockInfo));

        // Console output: the text and its closing NUL.
        QVERIFY(m_emu->SendConsoleString(5, "ok\n"));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 3; }));
        QCOMPARE(peer.parser.frames[before + 2].msgId, uint16_t(kMsgConsoleString));
        QCOMPARE(peer.parser.frames[before + 2].body, (tvBytes{'o', 'k', '\n', 0}));
    }

    // As system master the unit keeps the associated connection sets: messages 63 and 62 are
    // answered with themselves, message 50 reports the sets that have connections.
    void associatedConnections()
    {
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(peer.ReadGreeting());
        tcIddK7Gui::tcAssocConnAdd add;
        // Values at the edges: a trigger destination with bit 31 set and 0xFFFF as a source. Both
        // have to come back unchanged in the answer.
        add.set.triggerDstId = 0x80000001;
        add.set.triggerSrcId = 0xFFFF;
        add.set.connections = {{2, 3, true}, {4, 0xFFFF, false}};
        tvBytes addBody;
        add.Encode(addBody);
        tcIddK7Gui::tcAssocConnDel del;
        del.triggerDstId = 0x80000001;
        del.triggerSrcId = 0xFFFF;
        tvBytes delBody;
        del.Encode(delBody);
        const size_t before = peer.parser.frames.size();
        peer.socket.write(Bytes(Frame(kMsgAssocConnectsAdd, 0, addBody)));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 1; }));
        QCOMPARE(peer.parser.frames.back().msgId, uint16_t(kMsgAssocConnectsAdd));
        // Comparing the encoded bodies covers every encoded field and the order of the connections
        // in one step.
        QCOMPARE(peer.parser.frames.back().body, addBody);
        // Read without polling: by the time the answer is seen, the set has to be stored.
        const std::list<tcAssociatedConnections> sets = m_emu->AssocSets(5);
        QCOMPARE(sets.size(), size_t(1));
        QCOMPARE(sets.front().triggerDstId, 0x80000001u);
        QCOMPARE(sets.front().connections.size(), size_t(2));
        QVERIFY(sets.front().connections.front().lockOverride);

        QVERIFY(m_emu->SendAssocConnList(5));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 2; }));
        tcIddK7Gui::tcAssocConnList list;
        const tvBytes& listBody = peer.parser.frames.back().body;
        QCOMPARE(peer.parser.frames.back().msgId, uint16_t(kMsgAssocConnList));
        static_cast<void>(list.Decode(listBody.data(), listBody.size()));
        // One small set fits into a single message, which then opens and closes the list at once.
        QVERIFY(list.firstChunk && list.lastChunk);
        QCOMPARE(list.sets.size(), size_t(1));
        QCOMPARE(list.sets.front().connections.size(), size_t(2));
        QCOMPARE(list.sets.front().connections.back().srcId, 0xFFFFu);

        // An emptied set is kept by the unit but no longer reported.
        peer.socket.write(Bytes(Frame(kMsgAssocConnectsDel, 0, delBody)));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 3; }));
        QCOMPARE(peer.parser.frames.back().msgId, uint16_t(kMsgAssocConnectsDel));
        QVERIFY(m_emu->AssocSets(5).empty());
        QVERIFY(m_emu->SendAssocConnList(5));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 4; }));
        const tvBytes& emptyBody = peer.parser.frames.back().body;
        // Decodes into the record that still holds the first report, so this passes only if Decode
        // drops the sets from before.
        static_cast<void>(list.Decode(emptyBody.data(), emptyBody.size()));
        QVERIFY(list.sets.empty());
    }

    // The unit hosts AES67 devices: an add takes the lowest free id up to the sixteenth device
    // and is answered with the device's info; an info changes a hosted device, a delete removes
    // one (answered with itself). What the unit cannot do is not answered: the next answer seen
    // is then the one to the following request.
    void aes67Devices()
    {
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(peer.ReadGreeting());
        const auto send = [&](uint16_t msgId, const auto& record) {
            tvBytes body;
            record.Encode(body);
            peer.socket.write(Bytes(Frame(msgId, 0, body)));
        };
        // Hands out the frames after `seen` one per call, even when several came in one read, and
        // moves `seen` on. The answer is a copy, because the peer's frame vector may move its
        // elements when it grows.
        const auto nextAnswer = [&](size_t& seen, tcEmulatedFrame& answer) {
            if (!peer.ReadUntil([&](const tvFrames& f) { return f.size() > seen; }))
                return false;
            answer = peer.parser.frames[seen++];
            return true;
        };
        size_t seen = peer.parser.frames.size();
        tcEmulatedFrame answer;
        tcIddK7Gui::tcAES67Info info;
        // Seventeen requests for sixteen places. That the last one stays unanswered shows further
        // down: the next frame after sixteen answers must be the one to the delete.
        for (int n = 1; n <= 17; ++n) {
            tcIddK7Gui::tcAES67DevAdd add;
            add.ipAddress = 0x0A000000u + uint32_t(n);
            add.name = "Dev " + std::to_string(n);
            send(kMsgAddAes67Device, add);
        }
        for (int n = 1; n <= 16; ++n) {
            QVERIFY(nextAnswer(seen, answer));
            QCOMPARE(answer.msgId, uint16_t(kMsgAes67Info));
            QVERIFY(info.Decode(answer.body.data(), answer.body.size()) >= 0);
            // Ids are given from 1 upwards, and while none has been freed request n gets id n.
            QCOMPARE(int(info.deviceNumber), n);
            QCOMPARE(info.ipAddress, 0x0A000000u + uint32_t(n));
        }
        QCOMPARE(m_emu->Aes67Devices(5).size(), size_t(16));

        tcIddK7Gui::tcPeripheralDel del;
        del.deviceNumber = 3;
        send(kMsgDeleteAes67Device, del);
        QVERIFY(nextAnswer(seen, answer));
        QCOMPARE(answer.msgId, uint16_t(kMsgDeleteAes67Device));
        QCOMPARE(m_emu->Aes67Devices(5).count(3), size_t(0));

        // Neither of the next two requests can be met: device 40 is not hosted and device 3 has
        // just been deleted. The edit of device 7 follows them, and since its answer must be the
        // next frame, a reply to either of the two would fail the test.
        tcIddK7Gui::tcAES67Info unknown;
        unknown.deviceNumber = 40;
        send(kMsgAes67Info, unknown);
        send(kMsgDeleteAes67Device, del);
        tcIddK7Gui::tcAES67Info edit;
        edit.deviceNumber = 7;
        edit.ipAddress = 0x0A0000FF;
        edit.name = "Renamed";
        send(kMsgAes67Info, edit);
        QVERIFY(nextAnswer(seen, answer));
        QCOMPARE(answer.msgId, uint16_t(kMsgAes67Info));
        QCOMPARE(answer.body, EmulatedFrameOf(kMsgAes67Info, edit).body);
        QCOMPARE(m_emu->Aes67Devices(5).at(7).name, std::string("Renamed"));

        // Id 3 is the gap left by the delete, so the new device takes 3 and not 17, and the unit
        // is full again with sixteen.
        tcIddK7Gui::tcAES67DevAdd again;
        again.name = "Again";
        send(kMsgAddAes67Device, again);
        QVERIFY(nextAnswer(seen, answer));
        QVERIFY(info.Decode(answer.body.data(), answer.body.size()) >= 0);
        QCOMPARE(int(info.deviceNumber), 3);
        QCOMPARE(m_emu->Aes67Devices(5).size(), size_t(16));
    }

    // A unit with system settings keeps what the route master keeps for the whole system: it
    // reports them after its greeting, answers a range change (68) with the range (67) and each
    // other setting with its new state. A unit without them answers none of these.
    void systemSettings_data()
    {
        QTest::addColumn<int>("msgId");
        // Carried as encoded bytes, so that one test function can serve six record types.
        QTest::addColumn<tvBytes>("body");
        tcIddK7Gui::tcClockInfo clock;
        clock.sampleFrequency = 48;
        clock.element260 = 1;
        tcIddK7Gui::tcTimeStamp time;
        time.element124 = 24;
        time.element222 = "Europe/Oslo";
        tcIddK7Gui::tcFpPasscode passcode;
        passcode.element131 = 7;
        tcIddK7Gui::tcSnmpInfo snmp;
        snmp.managerAddress = 0x0A000009;
        snmp.community = "public";
        tcIddK7Gui::tcDispSettings display;
        display.element234 = 30;
        tcIddK7Gui::tcDefAES67Visible aes67;
        aes67.element380 = true;
        // Encodes here, where the type of the record is still known. The test sees only an id and
        // bytes, and expects the same bytes back.
        const auto row = [](const char* name, uint16_t msgId, const auto& record) {
            tvBytes body;
            record.Encode(body);
            QTest::newRow(name) << int(msgId) << body;
        };
        row("clock", kMsgClockInfo, clock);
        row("time", kMsgTimestamp, time);
        row("passcode", kMsgFrontPanelPassword, passcode);
        row("snmp", kMsgSnmpInfo, snmp);
        row("display", kMsgDisplaySetting, display);
        row("aes67 default", kMsgDefaultAes67VisibleSettings, aes67);
    }
    void systemSettings()
    {
        QFETCH(int, msgId);
        QFETCH(tvBytes, body);
        tcEmulatedSystemValues start;
        // Each field gets a value of its own, so the checks after the range change can tell what
        // was replaced from what was kept. The SNMP community serves the same end: it turns from
        // "studio" to "public" in the snmp row alone.
        start.routeMasterInfo.rangeStart = 0xEFC0C000;
        start.routeMasterInfo.element264 = 0xEFC00100;
        start.routeMasterInfo.blocksAllowed = 1024;
        start.routeMasterInfo.element266 = 4080;
        start.routeMasterInfo.element267 = 3;
        start.snmpInfo.community = "studio";
        tcEmulatedTrellConfig config = UnitFive();
        config.unitId = 8;
        config.routeMaster = true;
        config.systemSettings = start;
        QVERIFY(m_emu->AddUnit(config));

        tcPeer peer;
        QVERIFY(peer.Connect(50008));
        const std::vector<uint16_t> reported = {
            kMsgRouteMasterInfo,    kMsgClockInfo,
            kMsgClockMasterStatus,  kMsgTimestamp,
            kMsgFrontPanelPassword, kMsgSnmpInfo,
            kMsgDisplaySetting,     kMsgDefaultAes67VisibleSettings};
        // Waits for the last of the reports, not for the end of the greeting: the reports follow
        // the destination list directly, so the newest frame may already be past it.
        QVERIFY(peer.ReadUntil(
            [&](const tvFrames& f) { return !f.empty() && f.back().msgId == reported.back(); }));
        const tvFrames& frames = peer.parser.frames;
        // Guards the subtraction below and the index greeted - 1: with eight reports or fewer in
        // hand, `greeted` would be 0 or wrap around.
        QVERIFY(frames.size() > reported.size());
        // Index of the first report, counted back from the end. With 12 frames and 8 reports it is
        // 4, and frame 3 must then be the last one of the destination list.
        const size_t greeted = frames.size() - reported.size();
        QCOMPARE(frames[greeted - 1].msgId, uint16_t(kMsgDstSignalList));
        for (size_t i = 0; i < reported.size(); ++i)
            QCOMPARE(frames[greeted + i].msgId, reported[i]);
        tcIddK7Gui::tcRouteMasterInfo range;
        const tvBytes& rangeBody = peer.parser.frames[greeted].body;
        static_cast<void>(range.Decode(rangeBody.data(), rangeBody.size()));
        QCOMPARE(range.rangeStart, 0xEFC0C000u);
        QCOMPARE(range.element267, 3u);

        tcIddK7Gui::tcRouteMasterSetInfo change;
        change.rangeStart = 0xEFC0D000;
        change.blocksAllowed = 2;
        tvBytes changeBody;
        change.Encode(changeBody);
        const size_t before = peer.parser.frames.size();
        // Two requests in one write have to be answered in the same order. The range change comes
        // back as another message, the route master info, while the setting comes back byte for
        // byte.
        peer.socket.write(
            Bytes(Frame(kMsgRouteMasterSetInfo, 0, changeBody) + Frame(uint16_t(msgId), 0, body)));
        QVERIFY(peer.ReadUntil([&](const tvFrames& f) { return f.size() == before + 2; }));
        QCOMPARE(peer.parser.frames[before].msgId, uint16_t(kMsgRouteMasterInfo));
        const tvBytes& answerBody = peer.parser.frames[before].body;
        static_cast<void>(range.Decode(answerBody.data(), answerBody.size()));
        QCOMPARE(range.rangeStart, 0xEFC0D000u);
        QCOMPARE(range.blocksAllowed, 2u);
        // What the change does not carry stays the route master's.
        QCOMPARE(range.element264, 0xEFC00100u);
        QCOMPARE(range.element266, 4080u);
        QCOMPARE(range.element267, 3u);
        QCOMPARE(peer.parser.frames[before + 1].msgId, uint16_t(msgId));
        QCOMPARE(peer.parser.frames[before + 1].body, body);

        const tcEmulatedSystemValues now = m_emu->SystemSettings(8);
        QCOMPARE(now.routeMasterInfo.rangeStart, 0xEFC0D000u);
        QCOMPARE(now.snmpInfo.community, std::string(msgId == kMsgSnmpInfo ? "public" : "studio"));

        // Unit 5 plays no system settings: its next answer is the one to the trailing net info.
        tcPeer other;
        QVERIFY(other.Connect(50005));
        QVERIFY(other.ReadGreeting());
        const size_t otherBefore = other.parser.frames.size();
        tvBytes netBody;
        tcIddK7Gui::tcNetInfo{}.Encode(netBody);
        // The net info goes last because this unit does answer it. If it had replied to one of the
        // two settings before it, the first new frame would be that reply and the check on the
        // message id would fail.
        other.socket.write(Bytes(Frame(kMsgRouteMasterSetInfo, 0, changeBody) +
                                 Frame(uint16_t(msgId), 0, body) + Frame(kMsgNetInfo, 0, netBody)));
        QVERIFY(other.ReadUntil([&](const tvFrames& f) { return f.size() == otherBefore + 1; }));
        QCOMPARE(other.parser.frames.back().msgId, uint16_t(kMsgNetInfo));
    }

    void portFollowsFeatureFlag()
    {
        tcEmulatedTrellConfig config;
        config.unitId = 6;
        // The flag moves the port up by 6000: unit 6 listens on 56006 and nothing answers on
        // 50006, while unit 5, without the flag, stays on 50005.
        config.featureFlags2 = tcTrellInfo::kFeature2AltTcpPort;
        QVERIFY(m_emu->AddUnit(config));
        QCOMPARE(m_emu->Port(5), uint16_t(50005));
        QCOMPARE(m_emu->Port(6), uint16_t(56006));
        tcPeer moved;
        QVERIFY(moved.Connect(56006));
        tcPeer usual;
        QVERIFY(!usual.Connect(50006));
        QVERIFY(!m_emu->AddUnit(config)); // the id is taken
    }

    void dropAndRefuse()
    {
        tcPeer first;
        QVERIFY(first.Connect(50005));
        QTRY_VERIFY(m_emu->IsConnected(5));
        m_emu->DropLink(5);
        // The state is asked first because the socket may have noticed the drop already, and
        // waitForDisconnected returns false on a socket that is not connected.
        QVERIFY(first.socket.state() == QAbstractSocket::UnconnectedState ||
                first.socket.waitForDisconnected(kWaitMs));
        // Not polled: the unit has to count as unconnected as soon as DropLink and the peer's
        // disconnect are done.
        QVERIFY(!m_emu->IsConnected(5));

        tcPeer second;
        QVERIFY(second.Connect(50005));
        // The count is of links accepted so far, not of open ones: the dropped link was the first,
        // this is the second. Waiting for 2 makes sure that the unit has taken this link before
        // the third arrives to replace it.
        QTRY_COMPARE(m_emu->ConnectionCount(5), 2);
        tcPeer third; // replaces the second link
        QVERIFY(third.Connect(50005));
        QVERIFY(second.socket.waitForDisconnected(kWaitMs));
        QVERIFY(third.ReadGreeting());
        QCOMPARE(m_emu->ConnectionCount(5), 3);

        QVERIFY(m_emu->SetMode(5, teEmulatedMode::Refuse)); // drops the link and stops listening
        QVERIFY(third.socket.state() == QAbstractSocket::UnconnectedState ||
                third.socket.waitForDisconnected(kWaitMs));
        tcPeer refused;
        QVERIFY(!refused.Connect(50005));
        // The failure must come from a closed port, so the error is checked too; a timeout would
        // also make Connect return false.
        QCOMPARE(refused.socket.error(), QAbstractSocket::ConnectionRefusedError);

        // Listening starts again on the same port, and the count goes on from 3 to 4: neither the
        // mode change nor the refused attempt alters it.
        QVERIFY(m_emu->SetMode(5, teEmulatedMode::Normal));
        tcPeer fourth;
        QVERIFY(fourth.Connect(50005));
        QVERIFY(fourth.ReadGreeting());
        QCOMPARE(m_emu->ConnectionCount(5), 4);
    }

    void silenceAndHeartbeat()
    {
        QVERIFY(m_emu->SetMode(5, teEmulatedMode::Silent));
        // A heartbeat every 10 ms is due from here on, so the 200 ms without a byte below show
        // that silence holds back the heartbeats as well as the greeting.
        m_emu->SetHeartbeatInterval(tcUnitEmulator::kAllUnits, 10);
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(!peer.socket.waitForReadyRead(200));
        // Silence concerns sending only: the unit still reads and records what the peer writes.
        peer.socket.write(Bytes(Frame(kMsgHeartbeat, 0, {})));
        QVERIFY(m_emu->WaitForMessage(5, kMsgHeartbeat, kWaitMs));

        QVERIFY(m_emu->SetMode(5, teEmulatedMode::Normal));
        // The interval set during the silence takes effect now. The test is >= because one read
        // may bring several heartbeats and step over exactly 3.
        QVERIFY(peer.ReadUntil([&](const tvFrames&) { return peer.CountOf(kMsgHeartbeat) >= 3; }));
        QCOMPARE(peer.CountOf(kMsgVersion), size_t(0)); // the greeting belongs to the accept

        m_emu->SetHeartbeatInterval(5, 0);
        // The condition is never met, so this just empties the socket for 50 ms, and its false
        // result means nothing. Without it a heartbeat sent before the interval became 0 could
        // break the quiet that is checked next.
        peer.ReadUntil([](const tvFrames&) { return false; }, 50); // what was under way
        QVERIFY(!peer.socket.waitForReadyRead(100));
    }

    void garbageBetweenFrames()
    {
        // Set before the peer connects, so the greeting itself already comes with junk between its
        // frames.
        QVERIFY(m_emu->SetMode(5, teEmulatedMode::Garbage));
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(peer.ReadGreeting());
        // The length is given because the junk holds a zero byte, where a length taken from the
        // string would end.
        QCOMPARE(peer.raw.left(5), QByteArray("\xA5\x00\x47\xFF\x13", 5));
        int framed = 0;
        for (const tcEmulatedFrame& frame : peer.parser.frames)
            framed += int(kFrameHeaderSize + frame.body.size());
        // Five junk bytes go with each frame, so four frames, for instance, would account for 20
        // bytes beyond headers and bodies. The sum also shows that the parser found every frame in
        // spite of the junk.
        QCOMPARE(peer.raw.size(), framed + 5 * int(peer.parser.frames.size()));

        // The new junk applies to the open link at once: its two bytes must stand right where the
        // bytes read so far ended.
        m_emu->SetGarbage(5, {0x44, 0x00});
        const int before = peer.raw.size();
        QVERIFY(m_emu->Send(5, kMsgHeartbeat, {}));
        QVERIFY(peer.ReadUntil([&](const tvFrames&) { return peer.CountOf(kMsgHeartbeat) == 1; }));
        QCOMPARE(peer.raw.mid(before, 2), QByteArray("\x44\x00", 2));
    }

    void announceDatagram()
    {
        QUdpSocket receiver;
        // Port 52000 is shared by all listeners of the group on this machine. Without both flags
        // the bind could fail while another socket holds the port.
        QVERIFY(receiver.bind(QHostAddress(QHostAddress::AnyIPv4), 52000,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        // Joined on the loopback card, so the test does not depend on an attached network.
        QVERIFY(receiver.joinMulticastGroup(QHostAddress(QStringLiteral("238.38.38.38")),
                                            LoopbackCard()));
        QVERIFY(m_emu->Announce(5));
        // Pending datagrams are asked for first, as waitForReadyRead may not report one that is
        // already queued.
        QVERIFY(receiver.hasPendingDatagrams() || receiver.waitForReadyRead(kWaitMs));
        const QByteArray data = receiver.receiveDatagram().data();
        QCOMPARE(data, Bytes(m_emu->AnnounceDatagram(5)));

        const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
        const size_t size = static_cast<size_t>(data.size());
        tcAnnounceHeader header;
        QVERIFY(tcAnnounceHeader::FromWire(bytes, size, header));
        QVERIFY(header.IsValid());
        QCOMPARE(header.packetType, uint16_t(kAnnTrellAnnounce));
        QCOMPARE(header.systemId, uint16_t(3));
        QCOMPARE(header.word8, uint16_t(0xFFFF));

        tcIddK7Gui::tcTrellAnnounce announce;
        announce.Decode(bytes + kAnnounceHeaderSize, size - kAnnounceHeaderSize);
        QCOMPARE(announce.unitId, uint16_t(5));
        QCOMPARE(announce.name, std::string("Studio 5"));
        QCOMPARE(announce.ipAddress, 0x7F000001u);
        // The configuration sets no mac, so the test asks only that it is not all zeros, and
        // further down that Announcement(5) names the same one as the datagram.
        QVERIFY(announce.mac != (std::array<uint8_t, 6>{}));
        QCOMPARE(announce.element60, 0u);
        QCOMPARE(announce.info.unitType, 14u);
        QCOMPARE(announce.info.swBuild, uint16_t(12));
        QCOMPARE(announce.info.featureFlags, 0x10u);
        QCOMPARE(announce.info.sourceCount, uint16_t(96));
        QCOMPARE(announce.info.destinationCount, uint16_t(78));

        const tcIddK7Gui::tcTrellAnnounce handed = m_emu->Announcement(5);
        QCOMPARE(handed.mac, announce.mac);
        QCOMPARE(handed.name, announce.name);
        QCOMPARE(handed.info.swBuild, announce.info.swBuild);

        // The same announcement carrying alarms under their counter.
        tcIddK7Gui::tcInfoEntry alarm;
        alarm.element355 = 1;
        alarm.element356 = "PSU";
        alarm.element363 = 501;
        QVERIFY(m_emu->AnnounceAlarms(5, {alarm}, 9));
        QVERIFY(receiver.hasPendingDatagrams() || receiver.waitForReadyRead(kWaitMs));
        const QByteArray alarmed = receiver.receiveDatagram().data();
        const auto* alarmBytes = reinterpret_cast<const uint8_t*>(alarmed.constData());
        QVERIFY(tcAnnounceHeader::FromWire(alarmBytes, size_t(alarmed.size()), header));
        QCOMPARE(header.systemId, uint16_t(3));
        tcIddK7Gui::tcTrellAnnounce withAlarms;
        withAlarms.Decode(alarmBytes + kAnnounceHeaderSize,
                          size_t(alarmed.size()) - kAnnounceHeaderSize);
        QCOMPARE(withAlarms.name, announce.name);
        QCOMPARE(withAlarms.element360, 9u);
        QCOMPARE(withAlarms.infoEntries.size(), size_t(1));
        QCOMPARE(withAlarms.infoEntries[0].element356, std::string("PSU"));
        QCOMPARE(withAlarms.infoEntries[0].element363, int16_t(501));
    }

    // The route master answers every connect and lock request heard on the group with a
    // destination status; ids of units from 512 on (bit 31) pass whole.
    void routeMaster()
    {
        // 3 is the system id. The requests below carry it in their header, and answer() accepts
        // only a status that bears it.
        QVERIFY(m_emu->StartRouteMaster(3));
        const QHostAddress group(QStringLiteral("238.38.38.38"));
        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress(QHostAddress::AnyIPv4), 52000,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QVERIFY(socket.joinMulticastGroup(group, LoopbackCard()));
        // Needed besides the join, which governs receiving only: without it the requests would
        // leave by the default card.
        socket.setMulticastInterface(LoopbackCard());
        // True when the socket took the whole datagram. That does not show that the route master
        // heard it; answer() shows that.
        const auto request = [&](uint16_t type, const std::vector<uint8_t>& body) {
            const std::vector<uint8_t> datagram =
                BuildAnnounce(tcAnnounceHeader::For(type, 3, kAnnWord7Gui, kAnnWord8Request), body);
            return socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                        qint64(datagram.size()), group,
                                        52000) == qint64(datagram.size());
        };
        // The next status on the group; the requests heard back are passed over.
        const auto answer = [&](tcIddK7Gui::tcDstStatus& status) {
            QElapsedTimer clock;
            clock.start();
            // Waits in short steps against one clock, because datagrams that are passed over, the
            // test's own requests among them, must neither end the search nor extend it.
            while (clock.elapsed() < kWaitMs) {
                if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(50))
                    continue;
                const QByteArray data = socket.receiveDatagram().data();
                const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
                tcAnnounceHeader header;
                if (!tcAnnounceHeader::FromWire(bytes, size_t(data.size()), header) ||
                    header.packetType != kAnnDstStatus)
                    continue;
                // Callers reuse one status for all answers, so it is cleared to keep a text or
                // source of the previous answer from passing for a new one.
                status = {};
                status.Decode(bytes + kAnnounceHeaderSize,
                              size_t(data.size()) - kAnnounceHeaderSize);
                // The first status that arrives decides: with a wrong system id or word8 the
                // search ends with false and does not go on to a later one.
                return header.systemId == 3 && header.word8 == 0xFFFD;
            }
            return false;
        };
        const uint32_t dst = MakeSigId(5, 0, 0, 1);
        // Unit 700 lies above 511, so this id has bit 31 set and must come back whole as the
        // source of the status.
        const uint32_t src = MakeSigId(700, 0, 0, 2);
        const uint32_t other = MakeSigId(5, 0, 0, 3);
        const auto connectBody = [&](uint32_t source) {
            tcIddK7Gui::tcConnectRequest connect;
            connect.dstId = dst;
            connect.srcId = source;
            std::vector<uint8_t> body;
            connect.Encode(body);
            return body;
        };
        tcIddK7Gui::tcDstStatus status;

        QVERIFY(request(kAnnConnectRequest, connectBody(src)));
        QVERIFY(answer(status));
        QCOMPARE(status.dstId, dst);
        QCOMPARE(status.srcId, src);
        QVERIFY(status.errorText.empty());

        // A failed connect changes nothing: the status still names src as the source and puts the
        // source that was asked for into failedSrcId, next to the error text.
        m_emu->FailNextConnect("Busy");
        QVERIFY(request(kAnnConnectRequest, connectBody(other)));
        QVERIFY(answer(status));
        QCOMPARE(status.srcId, src);
        QCOMPARE(status.errorText, std::string("Busy"));
        QCOMPARE(status.failedSrcId, other);

        tcIddK7Gui::tcLockRequest lock;
        lock.dstId = dst;
        lock.lock = true;
        std::vector<uint8_t> body;
        lock.Encode(body);
        QVERIFY(request(kAnnLockRequest, body));
        QVERIFY(answer(status));
        QVERIFY(status.locked);
        // Locking leaves the connection as it was, so the source from the first connect is
        // reported along with the lock.
        QCOMPARE(status.srcId, src);
        // A locked destination refuses connects.
        QVERIFY(request(kAnnConnectRequest, connectBody(other)));
        QVERIFY(answer(status));
        QCOMPARE(status.errorText, std::string("Locked"));

        // A patch made elsewhere is kept: the next answer for its destination names its source.
        const uint32_t patched = MakeSigId(5, 0, 0, 2);
        QVERIFY(m_emu->SendDstStatus(patched, other, false));
        QVERIFY(answer(status));
        QCOMPARE(status.srcId, other);
        // A lock request names no source, so the one in the answer can come only from the patch
        // before it. The body is cleared because it still holds the first lock request.
        lock.dstId = patched;
        body.clear();
        lock.Encode(body);
        QVERIFY(request(kAnnLockRequest, body));
        QVERIFY(answer(status));
        QCOMPARE(status.dstId, patched);
        QCOMPARE(status.srcId, other);

        const std::vector<tcRouteRequest> heard = m_emu->RouteRequests();
        // Connect, failed connect, lock, connect refused by the lock, second lock: requests that
        // fail are recorded as well, and the status sent by SendDstStatus is not one of them. The
        // first lock is thus at index 2.
        QCOMPARE(heard.size(), size_t(5));
        QCOMPARE(heard.at(0).srcId, src);
        QCOMPARE(heard.at(2).type, uint16_t(kAnnLockRequest));
        QVERIFY(heard.at(2).lock);
    }

    // The master unit stores the salvos of each Salvo Data message and reports its table back,
    // opening with the start marker: the salvos in use or renamed, in number order. Salvo fire
    // requests on the group are recorded.
    void routeMasterSalvos()
    {
        QVERIFY(!m_emu->ServeSalvos(5)); // no route master yet
        QVERIFY(m_emu->StartRouteMaster(3));
        QVERIFY(m_emu->ServeSalvos(5));
        tcPeer peer;
        QVERIFY(peer.Connect(50005));
        QVERIFY(peer.ReadGreeting());
        // Builds one salvo and sends it as a message of its own. The destinations run from
        // MakeSigId(5, 0, 0, 1) upwards, all with the same source, so edit(9, "Night", 3) makes
        // three connections and a count of 0 empties the salvo.
        const auto edit = [&](uint16_t number, const char* name, size_t connections) {
            tcIddK7Gui::tcSalvoData data;
            tcSalvo salvo;
            salvo.number = number;
            salvo.SetName(name);
            for (uint32_t i = 0; i < connections; ++i)
                salvo.connections.push_back({MakeSigId(5, 0, 0, i + 1), MakeSigId(6, 0, 0, 1)});
            data.salvos.push_back(salvo);
            std::vector<uint8_t> body;
            data.Encode(body);
            peer.socket.write(Bytes(Frame(kMsgSalvoData, 0, body)));
        };
        // `count` is the total of salvo messages on this link, which rises by one with each edit.
        // A missing report is returned as a text and shows up in the caller's QCOMPARE, since
        // QVERIFY returns without a value and cannot stand in a lambda that returns one.
        const auto report = [&](size_t count) {
            QStringList salvos;
            if (!peer.ReadUntil(
                    [&](const tvFrames&) { return peer.CountOf(kMsgSalvoData) == count; }))
                return QStringList{"no report"};
            tcIddK7Gui::tcSalvoData data;
            static_cast<void>(data.Decode(peer.parser.frames.back().body.data(),
                                          peer.parser.frames.back().body.size()));
            salvos << (data.firstChunk ? "start" : "no start");
            for (const tcSalvo& salvo : data.salvos)
                salvos << QStringLiteral("%1:%2:%3")
                              .arg(salvo.number)
                              .arg(QString::fromStdString(salvo.GetName()))
                              .arg(salvo.connections.size());
            return salvos;
        };
        edit(9, "Night", 3);
        QCOMPARE(report(1), (QStringList{"start", "9:Night:3"}));
        edit(2, "Salvo  3", 1);
        // Number 2 was stored later but is listed first. Salvo 9 is listed too, although the last
        // message did not mention it: each report gives the table, not just the change.
        QCOMPARE(report(2), (QStringList{"start", "2:Salvo  3:1", "9:Night:3"}));
        // Emptied and named back: it leaves the report.
        edit(9, "Salvo 10", 0);
        // Names run one ahead of the numbers, so "Salvo 10" is what number 9 is called when it has
        // not been renamed. Without connections and with that name, nothing is left to report
        // about it.
        QCOMPARE(report(3), (QStringList{"start", "2:Salvo  3:1"}));

        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress(QHostAddress::AnyIPv4), 52000,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QVERIFY(socket.joinMulticastGroup(QHostAddress(QStringLiteral("238.38.38.38")),
                                          LoopbackCard()));
        socket.setMulticastInterface(LoopbackCard());
        tcIddK7Gui::tcSalvoFire fire;
        fire.salvo = 2;
        std::vector<uint8_t> body;
        fire.Encode(body);
        const std::vector<uint8_t> datagram = BuildAnnounce(
            tcAnnounceHeader::For(kAnnSalvoFire, 3, kAnnWord7Gui, kAnnWord8Request), body);
        QCOMPARE(socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                      qint64(datagram.size()), QHostAddress("238.38.38.38"), 52000),
                 qint64(datagram.size()));
        // The request travels by UDP and the unit's record of it fills at its own pace, so the
        // record is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!m_emu->RouteRequests().empty(), kWaitMs);
        QCOMPARE(m_emu->RouteRequests().back().type, uint16_t(kAnnSalvoFire));
        QCOMPARE(m_emu->RouteRequests().back().salvo, uint16_t(2));
        // Firing makes the salvo's connection: its status follows on the group.
        bool made = false;
        QElapsedTimer clock;
        clock.start();
        // Passes over the other datagrams on the group, the test's own fire request included,
        // until the one connection that edit(2, "Salvo  3", 1) stored shows up as a status.
        while (!made && clock.elapsed() < kWaitMs) {
            if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(50))
                continue;
            const QByteArray data = socket.receiveDatagram().data();
            const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
            tcAnnounceHeader header;
            if (!tcAnnounceHeader::FromWire(bytes, size_t(data.size()), header) ||
                header.packetType != kAnnDstStatus)
                continue;
            tcIddK7Gui::tcDstStatus status;
            status.Decode(bytes + kAnnounceHeaderSize, size_t(data.size()) - kAnnounceHeaderSize);
            made = status.dstId == MakeSigId(5, 0, 0, 1) && status.srcId == MakeSigId(6, 0, 0, 1);
        }
        QVERIFY(made);
    }

    // The master marks of the configuration reach the announcement, and a log line goes to the
    // system log group as a unit writes it: id, name cut or padded to eight, time, text.
    void masterMarksAndLogLine()
    {
        tcEmulatedTrellConfig config;
        config.unitId = 7;
        // Longer than eight characters, so the log line has to cut it to "Master o". "Studio 5" of
        // the other unit is exactly eight long and stays whole.
        config.name = "Master of the house";
        config.routeMaster = true;
        config.clockMaster = true;
        QVERIFY(m_emu->AddUnit(config));
        QVERIFY(m_emu->Announcement(7).routeMaster);
        QVERIFY(m_emu->Announcement(7).clockMaster);
        QVERIFY(!m_emu->Announcement(5).routeMaster);

        QUdpSocket receiver;
        // Log lines go to the same group as the announcements but to port 52001.
        QVERIFY(receiver.bind(QHostAddress(QHostAddress::AnyIPv4), 52001,
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
        QVERIFY(receiver.joinMulticastGroup(QHostAddress(QStringLiteral("238.38.38.38")),
                                            LoopbackCard()));
        QVERIFY(m_emu->SendLogLine(7, "Clock   : [3] Locked"));
        QVERIFY(m_emu->SendLogLine(5, "Net     : [3] Up"));
        QStringList lines;
        // Ends with two lines or when a wait brings nothing; the size check after the loop tells
        // the two apart.
        while (lines.size() < 2 &&
               (receiver.hasPendingDatagrams() || receiver.waitForReadyRead(kWaitMs))) {
            const QByteArray data = receiver.receiveDatagram().data();
            QVERIFY(data.startsWith("LO"));
            QVERIFY(data.endsWith('\0'));
            // Drops the eight bytes in front, which begin with "LO", and the closing NUL: 8 + 1 =
            // 9 bytes less than the datagram.
            lines << QString::fromLatin1(data.mid(8, data.size() - 9));
        }
        QCOMPARE(lines.size(), 2);
        // The first group takes the three-digit id and the quoted name of exactly eight
        // characters, the second the text. The time between them is matched by its shape only, as
        // its value differs in every run.
        const QRegularExpression stamp(QStringLiteral(
            "^(\\d{3} \"[^\"]{8}\"):\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: (.*)$"));
        const QRegularExpressionMatch master = stamp.match(lines.at(0));
        QVERIFY2(master.hasMatch(), qPrintable(lines.at(0)));
        QCOMPARE(master.captured(1), QString("007 \"Master o\""));
        QCOMPARE(master.captured(2), QString("Clock   : [3] Locked"));
        const QRegularExpressionMatch five = stamp.match(lines.at(1));
        QVERIFY2(five.hasMatch(), qPrintable(lines.at(1)));
        QCOMPARE(five.captured(1), QString("005 \"Studio 5\""));
    }

    void hundredUnits()
    {
        // Every unit listens before any link exists: the peers' own ports come from the
        // ephemeral range, which the units' ports lie in.
        tcUnitEmulator many;
        // Ids 101 to 200 keep clear of unit 5, which init() has already set listening in m_emu.
        for (int id = 101; id <= 200; ++id) {
            tcEmulatedTrellConfig config;
            config.unitId = static_cast<uint16_t>(id);
            QVERIFY(many.AddUnit(config));
        }
        // Held by pointer because a tcPeer contains a QTcpSocket, which can be neither copied nor
        // moved when the vector grows.
        std::vector<std::unique_ptr<tcPeer>> peers;
        for (int id = 101; id <= 200; ++id) {
            peers.push_back(std::make_unique<tcPeer>());
            QVERIFY(peers.back()->Connect(many.Port(id)));
        }
        // Checked only after all peers have connected, so the hundred links have to stand side by
        // side, none pushing out another.
        for (int id = 101; id <= 200; ++id)
            QTRY_VERIFY(many.IsConnected(id));
        QVERIFY(peers.back()->ReadGreeting());
    }
};

QTEST_GUILESS_MAIN(tst_tcUnitEmulator)
#include "tst_tcUnitEmulator.moc"
