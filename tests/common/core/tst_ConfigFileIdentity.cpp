/*
 * Checks how a unit's identity is read from and written to a configuration file: header text, CRC,
 * an element 166 holding the identity block, then configuration bytes. The expected bytes are
 * written out by hand, so reader and writer are held to a fixed layout and not merely to each
 * other. Whole files go through IsConfigFile, CheckConfigFileCrc and ReadConfigFileInfo, while
 * bare blocks go straight to tcConfigFileInfo::Decode. The tests share constants alone, so their
 * order doesn't matter.
 */
#include "common/core/ConfigFileIdentity.h"

#include "common/core/Crc.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace tcIddK7Gui;

using Bytes = std::vector<uint8_t>;
// QVariant must know the type before addColumn and QFETCH can carry it. The macro has to stand at
// global scope, which is why the alias is declared outside the unnamed namespace below.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Placed in unitId before a read, so that a file whose block was not decoded (still 0xBEEF) can be
// told from a decoded block without a unit id (0).
constexpr uint16_t kUntouched = 0xBEEF;

// Copies strlen bytes, so the terminating zero is not part of the header. The default text has 28
// bytes, which puts the CRC at offset 28 and the first element at 32.
Bytes HeaderText(const char* text = "QUILLFAIRE K7 CONFIG FILE 00")
{
    return Bytes(text, text + std::strlen(text));
}

// Header, the CRC of what follows it, then `afterCrc`.
Bytes ConfigFile(const Bytes& afterCrc, const Bytes& header = HeaderText())
{
    // The header stays outside the checksum. A different header text therefore leaves the stored
    // CRC valid, which the row with a changed 28th character depends on.
    return header + U32(CrcCompute(afterCrc.data(), afterCrc.size(), kCrcMode32)) + afterCrc;
}

// Identity elements in the order the record writes them: kind, unit 7, status, then the unit
// block of a type 14 unit on 3.6.804.
const Bytes kFullBlock = HexBytes("0002 0001 01  0003 0002 0007  00a8 0002 0000"
                                  "003d 0002 000e  00a3 0002 0003  00a4 0002 0006"
                                  "00a5 0002 0324  0072 0004 00002000  0073 0004 00001000"
                                  "0074 0004 00000001  0075 0004 00000002  0076 0002 0010"
                                  "0077 0002 0020  0078 0002 0003  00b5 0002 0008"
                                  "012c 0002 0040  012d 0002 0030");

// The full block as a whole file, its CRC worked out apart from the code under test, followed by
// three bytes of configuration.
const Bytes kValidFile = HexBytes("5155494c4c4641495245204b3720434f4e4649472046494c45203030"
                                  "e18f9bab"
                                  "00a6 006d") +
                         kFullBlock + HexBytes("c0ffee");

} // namespace

// Qt Test calls a slot once for each row added by the slot of the same name with _data appended,
// and once in total if there is no such partner.
class tst_ConfigFileIdentity : public QObject
{
    Q_OBJECT

private slots:
    void readFile_data();
    void readFile();
    void fullBlockReadsEveryField();
    void decodeBlock_data();
    void decodeBlock();
    void blockLeavesElement236Out();
    void madeFileIsTheUnitsLayout();
};

// The read column holds the size of element 166 including its 4-byte head, or 1 for a block that
// was decoded but refused, or 0 when no block was decoded.
void tst_ConfigFileIdentity::readFile_data()
{
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<bool>("isConfig");
    QTest::addColumn<bool>("crcOk");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("unitId");

    // The 4-byte head plus 109 bytes of block gives 113; 109 is the 006d in kValidFile.
    const int fullRead = int(4 + kFullBlock.size());
    QTest::newRow("valid file") << kValidFile << true << true << fullRead << 7;

    Bytes lastByte = kValidFile;
    // The changed byte belongs to the configuration after the block. The CRC fails but the
    // identity still reads, so a caller that needs an intact file has to check the CRC separately.
    lastByte.back() ^= 0x01;
    QTest::newRow("last byte changed") << lastByte << true << false << fullRead << 7;
    Bytes littleEndian = kValidFile;
    // Bytes 28 to 31 turn from e18f9bab into ab9b8fe1: the CRC matches only when stored most
    // significant byte first.
    std::reverse(littleEndian.begin() + 28, littleEndian.begin() + 32);
    QTest::newRow("CRC stored little-endian") << littleEndian << true << false << fullRead << 7;
    QTest::newRow("28th header character differs")
        << ConfigFile(El(166, kFullBlock), HeaderText("QUILLFAIRE K7 CONFIG FILE 01")) << false
        << true << fullRead << 7;

    QTest::newRow("empty") << Bytes{} << false << false << 0 << int(kUntouched);
    QTest::newRow("27 bytes of header")
        << HeaderText("QUILLFAIRE K7 CONFIG FILE 0") << false << false << 0 << int(kUntouched);
    QTest::newRow("header only") << HeaderText() << true << false << 0 << int(kUntouched);
    // The CRC of no bytes is 0, so the stored 0 would match: such a file still fails.
    QTest::newRow("header and a zero CRC")
        << HeaderText() + U32(0) << true << false << 0 << int(kUntouched);
    // 28 bytes of header, 4 of CRC and 4 of element head make 36. A block of length zero is not
    // decoded, so unitId keeps its marker value.
    QTest::newRow("empty identity block, 36 bytes")
        << ConfigFile(El(166, Bytes{})) << true << true << 0 << int(kUntouched);
    QTest::newRow("element 165 in a 40-byte file")
        << ConfigFile(El(165, "0003 0002 0007")) << true << true << 0 << int(kUntouched);
    // The head claims 10 bytes and 9 follow. The unit id inside is complete, yet none of it may be
    // used.
    QTest::newRow("block one byte longer than the file")
        << ConfigFile(HexBytes("00a6 000a  0003 0002 0007  0002 00")) << true << true << 0
        << int(kUntouched);
    QTest::newRow("block of length 65535") << ConfigFile(HexBytes("00a6 ffff  0003 0002 0007"))
                                           << true << true << 0 << int(kUntouched);
    // Elements of 5 and 6 bytes make an 11-byte block. Together with the row that is one byte too
    // long this fixes the bound: a block may end at the file size but not beyond it.
    QTest::newRow("block ending exactly at the end of the file")
        << ConfigFile(El(166, El(2, "01") + El(3, "0009"))) << true << true << 4 + 11 << 9;
    QTest::newRow("status 1: identity refused, fields filled")
        << ConfigFile(El(166, El(2, "01") + El(3, "0009") + El(168, "0001"))) << true << true << 1
        << 9;
    // The result is 0 and not 0xBEEF because the block was decoded, which clears the old unit id
    // even when no new one follows.
    QTest::newRow("no unit id: identity refused")
        << ConfigFile(El(166, El(2, "01") + El(61, "0004"))) << true << true << 1 << 0;
}

void tst_ConfigFileIdentity::readFile()
{
    QFETCH(Bytes, file);
    QFETCH(bool, isConfig);
    QFETCH(bool, crcOk);
    QFETCH(int, read);
    QFETCH(int, unitId);

    // An allocation of exactly the file's size, so a sanitizer build sees any read past its end.
    const auto exact = std::make_unique<uint8_t[]>(file.size());
    std::copy(file.begin(), file.end(), exact.get());

    QCOMPARE(IsConfigFile(exact.get(), file.size()), isConfig);
    QCOMPARE(CheckConfigFileCrc(exact.get(), file.size()), crcOk);
    tcConfigFileInfo info;
    info.unitId = kUntouched;
    QCOMPARE(ReadConfigFileInfo(exact.get(), file.size(), info), read);
    QCOMPARE(int(info.unitId), unitId);
}

void tst_ConfigFileIdentity::fullBlockReadsEveryField()
{
    tcConfigFileInfo info;
    QCOMPARE(ReadConfigFileInfo(kValidFile.data(), kValidFile.size(), info),
             int(4 + kFullBlock.size()));
    QCOMPARE(info.blockKind, uint8_t(1));
    QCOMPARE(info.unitId, uint16_t(7));
    QCOMPARE(info.status, uint16_t(0));
    QCOMPARE(info.info.unitType, 14u);
    // The two calls bracket the version: at least 3.6.804 and below 3.6.805. The 804 is the 0324
    // in element 165.
    QVERIFY(info.info.IsVersionAtLeast(3, 6, 804));
    QVERIFY(!info.info.IsVersionAtLeast(3, 6, 805));
    QCOMPARE(info.info.featureFlags, 0x2000u);
    QCOMPARE(info.info.featureFlags2, 0x1000u);
    QCOMPARE(info.info.word116, 1u);
    QCOMPARE(info.info.word117, 2u);
    QCOMPARE(info.info.outputCircuits, uint16_t(16));
    QCOMPARE(info.info.inputCircuits, uint16_t(32));
    QCOMPARE(info.info.element120, uint16_t(3));
    QCOMPARE(info.info.softLioCount, uint16_t(8));
    QCOMPARE(info.info.sourceCount, uint16_t(64));
    QCOMPARE(info.info.destinationCount, uint16_t(48));
    QCOMPARE(info.info.element236, uint8_t(0));

    Bytes encoded;
    // Getting the same 109 bytes back also fixes the order and width of the elements, which the
    // field comparisons above cannot show.
    info.Encode(encoded);
    QCOMPARE(encoded, kFullBlock);
}

// Decode returns 0 for an accepted block and -1 for a refused one. A refused block still fills the
// fields it could read, so the rows state unit type and counts in both cases.
void tst_ConfigFileIdentity::decodeBlock_data()
{
    QTest::addColumn<Bytes>("body");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("destinations");

    const Bytes kindAndUnit = El(2, "01") + El(3, "0005");
    // Without elements 300 and 301 the counts follow from the unit type: 96 and 78 for type 14, 64
    // and 64 for type 6 further down.
    QTest::newRow("type 14, no counts") << kindAndUnit + El(61, "000e") << 0 << 14 << 96 << 78;
    QTest::newRow("type 11 with counts")
        << kindAndUnit + El(61, "000b") + El(300, "0005") + El(301, "0006") << 0 << 11 << 5 << 6;
    // The count is two bytes wide. The single byte is ignored, and the 64 that belongs to type 4
    // stays.
    QTest::newRow("type 4, source count of wrong width")
        << kindAndUnit + El(61, "0004") + El(300, "05") << 0 << 4 << 64 << 64;
    QTest::newRow("status 1") << kindAndUnit + El(61, "000e") + El(168, "0001") << -1 << 14 << 96
                              << 78;
    QTest::newRow("no block kind") << El(3, "0005") + El(61, "0006") << -1 << 6 << 64 << 64;
    // An element of the wrong width counts as missing, so the block has no kind and is refused.
    // Without element 61 there is no unit type to derive counts from, and they stay 0.
    QTest::newRow("block kind of two bytes") << El(2, "0001") + El(3, "0005") << -1 << 0 << 0 << 0;
    QTest::newRow("unit id of one byte") << El(2, "01") + El(3, "05") << -1 << 0 << 0 << 0;
    QTest::newRow("empty") << Bytes{} << -1 << 0 << 0 << 0;
}

void tst_ConfigFileIdentity::decodeBlock()
{
    QFETCH(Bytes, body);
    QFETCH(int, result);
    QFETCH(int, unitType);
    QFETCH(int, sources);
    QFETCH(int, destinations);

    tcConfigFileInfo info;
    QCOMPARE(info.Decode(body.data(), body.size()), result);
    QCOMPARE(int(info.info.unitType), unitType);
    QCOMPARE(int(info.info.sourceCount), sources);
    QCOMPARE(int(info.info.destinationCount), destinations);
}

void tst_ConfigFileIdentity::blockLeavesElement236Out()
{
    const Bytes body = El(2, "01") + El(3, "0005") + El(236, "07");
    tcConfigFileInfo info;
    QCOMPARE(info.Decode(body.data(), body.size()), 0);
    QCOMPARE(info.info.element236, uint8_t(0));

    // A value other than 0 shows that the encoder omits the element whatever the member holds.
    info.info.element236 = 9;
    Bytes encoded;
    info.Encode(encoded);
    int found = 0;
    (void)TlvWalk(encoded.data(), encoded.size(), [&](const tcTlvElement& e) {
        found += e.head.type == 236;
        return true;
    });
    QCOMPARE(found, 0);
}

// The writer gives back, byte for byte, the hand-built file its identity was read from.
void tst_ConfigFileIdentity::madeFileIsTheUnitsLayout()
{
    tcConfigFileInfo info;
    // A result of 1 would mean a refused identity, so only a larger one, 113 here, shows that the
    // record can be written back.
    QVERIFY(ReadConfigFileInfo(kValidFile.data(), kValidFile.size(), info) > 1);
    QCOMPARE(MakeConfigFile(info, HexBytes("c0ffee")), kValidFile);
}

QTEST_GUILESS_MAIN(tst_ConfigFileIdentity)
#include "tst_ConfigFileIdentity.moc"
