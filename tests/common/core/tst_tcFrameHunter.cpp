/*
 * Feeds byte streams to a small tcFrameHunter subclass and compares the payloads it delivers, as
 * hex strings, with those expected. Each stream is run twice, whole and one byte at a time, since
 * the result must not depend on how the input is cut. The rows cover both resync policies, first
 * where they agree and then where they differ.
 */
#include "common/core/tcFrameHunter.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

namespace {

using Resync = tcFrameFormat::teResync;

// A small format of its own: magic AB 12, a length byte, then a check byte that must be 5A. The
// length is passed on unchecked, so the hunter's own limit is what refuses a long payload.
class RecordingHunter : public tcFrameHunter
{
public:
    // The format is the magic, a header of 4 bytes, a payload limit of 3 and the policy under
    // test.
    explicit RecordingHunter(Resync resync) : tcFrameHunter({0xAB12, 4, 3, resync}) {}

    QStringList payloads;

private:
    bool AcceptHeader(const uint8_t* header, uint16_t& payloadLength) override
    {
        // The header includes the two magic bytes, so the length is at index 2 and the check byte
        // at index 3.
        payloadLength = header[2];
        return header[3] == 0x5A;
    }

    void OnPayload(const uint8_t* payload, uint16_t length) override
    {
        payloads << QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(payload), length).toHex());
    }
};

} // namespace

using Bytes = std::vector<uint8_t>;
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Resync)

class tst_tcFrameHunter : public QObject
{
    Q_OBJECT

private slots:
    void hunt_data();
    void hunt();
    void nullDataIsNoBytes();
};

void tst_tcFrameHunter::hunt_data()
{
    QTest::addColumn<Resync>("resync");
    QTest::addColumn<Bytes>("input");
    QTest::addColumn<QStringList>("expected");

    // A good frame appended after a bad one shows that the hunter finds its way back.
    const Bytes next = HexBytes("AB 12 01 5A 77");
    for (Resync resync : {Resync::EveryByte, Resync::SkipFailed}) {
        const char* name = resync == Resync::EveryByte ? "every byte" : "skip failed";
        QTest::addRow("%s: payload at the limit", name)
            << resync << HexBytes("AB 12 03 5A 01 02 03") << QStringList{"010203"};
        QTest::addRow("%s: payload one past the limit refuses the header", name)
            << resync << HexBytes("AB 12 04 5A 01 02 03 04") + next << QStringList{"77"};
        QTest::addRow("%s: empty payload delivered at once", name)
            << resync << HexBytes("AB 12 00 5A") + next << QStringList{"", "77"};
        QTest::addRow("%s: refused header", name)
            << resync << HexBytes("AB 12 01 00 05") + next << QStringList{"77"};
        QTest::addRow("%s: another byte between the magic bytes", name)
            << resync << HexBytes("AB 00 12 01 5A 66") + next << QStringList{"77"};
    }
    // The policies part where a false start hides a real one.
    const Bytes repeatedFirst = HexBytes("AB") + next;
    QTest::newRow("every byte: repeated first magic byte")
        << Resync::EveryByte << repeatedFirst << QStringList{"77"};
    QTest::newRow("skip failed: repeated first magic byte")
        << Resync::SkipFailed << repeatedFirst << QStringList{};
    // The first header reads as AB 12 AB 12, whose check byte 12 is not 5A. EveryByte looks again
    // inside it and finds AB 12 01 5A; SkipFailed discards all four bytes.
    const Bytes magicInBadHeader = HexBytes("AB 12 AB 12 01 5A 09");
    QTest::newRow("every byte: magic inside a refused header")
        << Resync::EveryByte << magicInBadHeader << QStringList{"09"};
    QTest::newRow("skip failed: magic inside a refused header")
        << Resync::SkipFailed << magicInBadHeader << QStringList{};
}

void tst_tcFrameHunter::hunt()
{
    QFETCH(Resync, resync);
    QFETCH(Bytes, input);
    QFETCH(QStringList, expected);

    RecordingHunter whole(resync);
    whole.Feed(input.data(), input.size());
    QCOMPARE(whole.payloads, expected);

    RecordingHunter trickle(resync);
    for (uint8_t byte : input)
        trickle.Feed(&byte, 1);
    QCOMPARE(trickle.payloads, expected);
}

void tst_tcFrameHunter::nullDataIsNoBytes()
{
    RecordingHunter hunter(Resync::EveryByte);
    const Bytes frame = HexBytes("AB 12 01 5A 42");
    hunter.Feed(frame.data(), 3);
    // Arrives in mid-header: the null pointer must not be read despite the length of 5, and the
    // three bytes already taken must be kept.
    hunter.Feed(nullptr, 5);
    hunter.Feed(frame.data() + 3, 2);
    QCOMPARE(hunter.payloads, QStringList{"42"});
}

QTEST_GUILESS_MAIN(tst_tcFrameHunter)
#include "tst_tcFrameHunter.moc"
