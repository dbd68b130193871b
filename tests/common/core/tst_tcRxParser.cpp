#include "common/core/tcRxParser.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <random>

namespace {

// Writes each frame it is handed as "id/tag/hex-payload", the payload copied as a real link does.
class RecordingParser : public IddComms::tcRxParser
{
public:
    QStringList frames;

protected:
    void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) override
    {
        frames << QStringLiteral("%1/%2/%3")
                      .arg(header.msgId)
                      .arg(header.tag)
                      .arg(QString::fromLatin1(
                          QByteArray(reinterpret_cast<const char*>(payload), length).toHex()));
    }
};

std::vector<uint8_t> Frame(uint16_t msgId, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> frame;
    if (!BuildFrame(msgId, body, frame))
        qFatal("test frame too long");
    return frame;
}

QStringList FeedInChunks(const std::vector<uint8_t>& stream, size_t chunk)
{
    RecordingParser parser;
    for (size_t pos = 0; pos < stream.size(); pos += chunk)
        parser.Feed(stream.data() + pos, std::min(chunk, stream.size() - pos));
    return parser.frames;
}

} // namespace

using Bytes = std::vector<uint8_t>;
Q_DECLARE_METATYPE(Bytes)

class tst_tcRxParser : public QObject
{
    Q_OBJECT

private slots:
    void streams_data();
    void streams();
    void garbageBetweenFramesLosesOnlyGarbage();
    void buildFrameRefusesLongBodies();
    void resetForgetsHalfFrame();
};

void tst_tcRxParser::streams_data()
{
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<QStringList>("expected");

    const Bytes big(15000, 0x5A);
    const QString bigHex = QString::fromLatin1(QByteArray(15000, 0x5A).toHex());

    // Checksum 0x4453 + tag 0 + id 1 + length 2 = 0x4456, written out by hand.
    QTest::newRow("hand-written frame")
        << HexBytes("4447 4456 000c 0000 0001 0002 abcd") << QStringList{"1/0/abcd"};
    QTest::newRow("two frames in one stream")
        << Frame(3, {1, 2}) + Frame(4, {3}) << QStringList{"3/0/0102", "4/0/03"};
    QTest::newRow("leading garbage with a lone magic byte")
        << HexBytes("00 ff 44 00 44 13") + Frame(5, {9}) << QStringList{"5/0/09"};
    QTest::newRow("garbage ending in the first magic byte keeps the frame behind it")
        << HexBytes("44") + Frame(6, {1}) + Frame(7, {2}) << QStringList{"6/0/01", "7/0/02"};
    QTest::newRow("false magic pair in garbage reaching into the next frame")
        << HexBytes("4447 0102 03") + Frame(14, {1}) << QStringList{"14/0/01"};
    QTest::newRow("checksum off by one is dropped")
        << HexBytes("4447 4457 000c 0000 0001 0002 abcd") + Frame(8, {1}) << QStringList{"8/0/01"};
    // A header that fails its checks is rescanned from its second byte; the magic pair found
    // inside it ("4447" in the tag and message id words) starts another false header, and the
    // frame behind still arrives.
    QTest::newRow("magic pair inside a bad header")
        << HexBytes("4447 0000 000c 4447 0000 0001") + Frame(15, {2}) << QStringList{"15/0/02"};
    // The checksum (0x4453 + 0 + 1 + 1) holds, so only the header length is wrong.
    QTest::newRow("bad header length is dropped")
        << HexBytes("4447 4455 000d 0000 0001 0001 ab") + Frame(8, {1}) << QStringList{"8/0/01"};
    QTest::newRow("payload length 15001 is dropped")
        << HexBytes("4447 7eed 000c 0000 0001 3a99") + Frame(9, {}) << QStringList{"9/0/"};
    QTest::newRow("payload length 15000 is accepted")
        << Frame(10, big) << QStringList{"10/0/" + bigHex};
    QTest::newRow("empty payload is delivered at once")
        << Frame(11, {}) + Frame(12, {0x44}) << QStringList{"11/0/", "12/0/44"};
    // Tag 1 enters the checksum: 0x4453 + 1 + 25 + 1 = 0x446E.
    QTest::newRow("GPIO pin configuration carries tag 1")
        << HexBytes("4447 446E 000c 0001 0019 0001 07") << QStringList{"25/1/07"};
    QTest::newRow("magic inside a payload is data")
        << Frame(13, {0x44, 0x47, 0x44, 0x47}) << QStringList{"13/0/44474447"};
}

void tst_tcRxParser::streams()
{
    QFETCH(Bytes, stream);
    QFETCH(QStringList, expected);
    // Any split of the stream gives the same calls.
    for (size_t chunk : {stream.size(), size_t(1), size_t(3), size_t(13), size_t(4096)}) {
        QCOMPARE(FeedInChunks(stream, std::max<size_t>(chunk, 1)), expected);
    }
}

void tst_tcRxParser::garbageBetweenFramesLosesOnlyGarbage()
{
    // Garbage rich in magic bytes, so false magic pairs and false headers reaching into the next
    // frame occur often; the seed is fixed, so the stream is the same in every run.
    std::mt19937 random(20261214);
    const uint8_t alphabet[] = {0x44, 0x47, 0x44, 0x00, 0x0c, 0xff};
    Bytes stream;
    QStringList expected;
    for (uint16_t id = 1; id <= 300; ++id) {
        const size_t garbage = random() % 40;
        for (size_t i = 0; i < garbage; ++i)
            stream.push_back(alphabet[random() % sizeof alphabet]);
        const Bytes body(random() % 5, static_cast<uint8_t>(id));
        stream = stream + Frame(id, body);
        expected << QStringLiteral("%1/%2/%3")
                        .arg(id)
                        .arg(tcFrameHeader::TagFor(id))
                        .arg(QString::fromLatin1(
                            QByteArray(reinterpret_cast<const char*>(body.data()),
                                       static_cast<int>(body.size()))
                                .toHex()));
    }
    for (size_t chunk : {stream.size(), size_t(1), size_t(7)})
        QCOMPARE(FeedInChunks(stream, chunk), expected);
}

void tst_tcRxParser::buildFrameRefusesLongBodies()
{
    Bytes frame{1};
    QVERIFY(!BuildFrame(1, Bytes(15001, 0), frame));
    QVERIFY(frame.empty());

    QVERIFY(BuildFrame(25, {7}, frame));
    QCOMPARE(frame, HexBytes("4447 446E 000c 0001 0019 0001 07"));
}

void tst_tcRxParser::resetForgetsHalfFrame()
{
    const Bytes first = Frame(20, {0x10, 0x11, 0x12, 0x13});
    RecordingParser parser;
    parser.Feed(first.data(), first.size() - 2);
    parser.Reset();
    // The rest of the old payload is garbage now; the next frame still arrives.
    const Bytes rest = Bytes(first.end() - 2, first.end()) + Frame(21, {1});
    parser.Feed(rest.data(), rest.size());
    QCOMPARE(parser.frames, QStringList{"21/0/01"});
}

QTEST_GUILESS_MAIN(tst_tcRxParser)
#include "tst_tcRxParser.moc"
