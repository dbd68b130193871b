/*
 * Tests the CRC functions in their CRC-32 and CRC-16 modes against known check values, the vectors
 * of CrcVectors.h and one another. A checksum runs through CrcInit, updates in data order and
 * CrcFinal; CrcCompute gives the same result in one call. The same mode has to be passed at each
 * step, because the running value is a bare uint32_t. Further tests fix the edges: other mode
 * numbers, start values wider than 16 bits, and null or zero-length input.
 */
#include "common/core/Crc.h"
#include "tests/common/core/CrcVectors.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

#include <vector>

namespace {

// The pointer is borrowed, so the array has to outlive the call that uses it and must not be
// changed meanwhile.
const uint8_t* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

const uint8_t* Bytes(const std::vector<uint8_t>& data)
{
    return data.data();
}

} // namespace

class tst_Crc : public QObject
{
    Q_OBJECT

private slots:
    void knownValues_data();
    void knownValues();
    void referenceVectors_data();
    void referenceVectors();
    void updateU32FeedsBigEndianBytes_data();
    void updateU32FeedsBigEndianBytes();
    void otherModesPassValueThrough_data();
    void otherModesPassValueThrough();
    void crc16IgnoresBitsAbove16InItsInput();
    void nullInputFeedsNothing();
};

// Qt Test checks the type of each streamed value against its column, so the expected values need
// the u suffix to count as uint.
void tst_Crc::knownValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("expected");

    QTest::newRow("check string, CRC-32") << QByteArray("123456789") << kCrcMode32 << 0xCBF43926u;
    QTest::newRow("check string, CRC-16") << QByteArray("123456789") << kCrcMode16 << 0x29B1u;
    // With no data only the start and final steps act: for CRC-32 they cancel to 0, while for
    // CRC-16 the start value 0xFFFF comes out unchanged.
    QTest::newRow("empty, CRC-32") << QByteArray() << kCrcMode32 << 0u;
    QTest::newRow("empty, CRC-16") << QByteArray() << kCrcMode16 << 0xFFFFu;
    QTest::newRow("check string, mode 2") << QByteArray("123456789") << 2 << 0u;
}

// The one-shot form and the text form must agree, since callers mix them freely.
void tst_Crc::knownValues()
{
    QFETCH(QByteArray, data);
    QFETCH(int, mode);
    QFETCH(uint, expected);

    QCOMPARE(CrcCompute(Bytes(data), size_t(data.size()), mode), expected);
    // The text form gets no length and stops at the first zero byte, so it can agree with the
    // sized form only for data that contains none, as in these rows.
    QCOMPARE(CrcFinal(CrcUpdateStr(CrcInit(mode), data.constData(), mode), mode), expected);
}

void tst_Crc::referenceVectors_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("expected");

    for (const tcCrcVector& v : kCrcVectors) {
        const QByteArray name = QByteArray::number(qulonglong(v.m_length)) + " bytes, ";
        QTest::newRow(name + "CRC-32") << v.m_seed << int(v.m_length) << kCrcMode32 << v.m_crc32;
        QTest::newRow(name + "CRC-16")
            << v.m_seed << int(v.m_length) << kCrcMode16 << uint(v.m_crc16);
    }
}

// Compares against an independent implementation, in one piece, in three uneven pieces and one
// byte at a time: a checksum built incrementally over received chunks must equal the one-shot.
void tst_Crc::referenceVectors()
{
    QFETCH(uint, seed);
    QFETCH(int, length);
    QFETCH(int, mode);
    QFETCH(uint, expected);

    const std::vector<uint8_t> data = CrcVectorBytes(seed, size_t(length));
    QCOMPARE(CrcCompute(Bytes(data), data.size(), mode), expected);

    const size_t first = data.size() / 3;
    // An offset, not a length: the middle piece ends here. For 100 bytes first is 33 and second is
    // 47, so the pieces have 33, 14 and 53 bytes. It cannot fall below first, as two thirds and a
    // fifth are less than the whole; a single byte gives pieces of 0, 1 and 0.
    const size_t second = data.size() - first - data.size() / 5;
    uint32_t pieces = CrcInit(mode);
    pieces = CrcUpdate(pieces, Bytes(data), first, mode);
    pieces = CrcUpdate(pieces, Bytes(data) + first, second - first, mode);
    pieces = CrcUpdate(pieces, Bytes(data) + second, data.size() - second, mode);
    QCOMPARE(CrcFinal(pieces, mode), expected);

    uint32_t bytewise = CrcInit(mode);
    for (uint8_t byte : data) {
        bytewise = CrcUpdateByte(bytewise, byte, mode);
    }
    QCOMPARE(CrcFinal(bytewise, mode), expected);
}

void tst_Crc::updateU32FeedsBigEndianBytes_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("mode");

    const std::vector<uint8_t> ordered = HexBytes("12 34 56 78");
    const std::vector<uint8_t> ones = HexBytes("ff ff ff ff");
    // The explicit size is needed because the vector's data has no terminating zero to stop at.
    const QByteArray orderedBytes(reinterpret_cast<const char*>(ordered.data()), 4);
    const QByteArray onesBytes(reinterpret_cast<const char*>(ones.data()), 4);
    QTest::newRow("CRC-32") << 0x12345678u << orderedBytes << kCrcMode32;
    QTest::newRow("CRC-16") << 0x12345678u << orderedBytes << kCrcMode16;
    QTest::newRow("all ones, CRC-32") << 0xFFFFFFFFu << onesBytes << kCrcMode32;
}

void tst_Crc::updateU32FeedsBigEndianBytes()
{
    QFETCH(uint, value);
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);

    // Start from a running value so the bytes are not fed into a fresh register only.
    const uint32_t start = CrcUpdateStr(CrcInit(mode), "prefix", mode);
    // 0x12345678 has to act like the bytes 12 34 56 78 in that order, whatever the byte order of
    // the machine.
    QCOMPARE(CrcUpdateU32(start, value, mode), CrcUpdate(start, Bytes(bytes), 4, mode));
}

void tst_Crc::otherModesPassValueThrough_data()
{
    QTest::addColumn<int>("mode");

    QTest::newRow("2") << 2;
    QTest::newRow("255") << 255;
    QTest::newRow("-1") << -1;
}

void tst_Crc::otherModesPassValueThrough()
{
    QFETCH(int, mode);

    const QByteArray data("123456789");
    QCOMPARE(CrcInit(mode), 0u);
    // A start value other than 0 is what proves the pass-through; from 0, a function that returned
    // 0 would look the same.
    QCOMPARE(CrcUpdate(0xDEADBEEFu, Bytes(data), size_t(data.size()), mode), 0xDEADBEEFu);
    QCOMPARE(CrcUpdateStr(0xDEADBEEFu, "abc", mode), 0xDEADBEEFu);
    QCOMPARE(CrcUpdateByte(0xDEADBEEFu, 0x5A, mode), 0xDEADBEEFu);
    QCOMPARE(CrcUpdateU32(0xDEADBEEFu, 0x12345678u, mode), 0xDEADBEEFu);
    QCOMPARE(CrcFinal(0xDEADBEEFu, mode), 0xDEADBEEFu);
    // The start value is 0 and no later step changes it, which gives the same 0 as the mode 2 row
    // of knownValues.
    QCOMPARE(CrcCompute(Bytes(data), size_t(data.size()), mode), 0u);
}

// A caller that starts a CRC-16 with the CRC-32 start value must not index past the table and
// gets the same result as with the 16-bit start.
void tst_Crc::crc16IgnoresBitsAbove16InItsInput()
{
    const QByteArray data("123456789");
    const uint32_t wide = CrcUpdate(0xFFFFFFFFu, Bytes(data), size_t(data.size()), kCrcMode16);
    QCOMPARE(wide, CrcUpdate(0xFFFFu, Bytes(data), size_t(data.size()), kCrcMode16));
    QCOMPARE(CrcFinal(wide, kCrcMode16), 0x29B1u);
    // The two start values differ in their upper halves alone, so the same byte must lead to the
    // same result.
    QCOMPARE(CrcUpdateByte(0xABCD0000u, 0x31, kCrcMode16), CrcUpdateByte(0u, 0x31, kCrcMode16));
    QCOMPARE(CrcFinal(0xABCD1234u, kCrcMode16), 0x1234u);
}

void tst_Crc::nullInputFeedsNothing()
{
    for (int mode : {kCrcMode32, kCrcMode16}) {
        // Feeding some text first moves the value away from its start, so a function that began
        // afresh on null input would be noticed.
        const uint32_t start = CrcUpdateStr(CrcInit(mode), "abc", mode);
        QCOMPARE(CrcUpdate(start, nullptr, 5, mode), start);
        QCOMPARE(CrcUpdateStr(start, nullptr, mode), start);
        QCOMPARE(CrcUpdate(start, Bytes(QByteArray("abc")), 0, mode), start);
    }
}

QTEST_GUILESS_MAIN(tst_Crc)
#include "tst_Crc.moc"
