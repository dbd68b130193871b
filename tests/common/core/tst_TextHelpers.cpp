/*
 * Drives the text helpers through Qt Test tables, where a slot ending in `_data` adds the rows and
 * the slot of the same base name runs once for each row. The lenient parsers report failure
 * through the value they return or read what they can, while the `TryParse` forms return a bool
 * and must leave the output alone when they refuse. To make that visible, outputs are filled with
 * a marker value before the call. Formatters are often checked by feeding their text back to a
 * parser, so a format change on one side fails here. No state passes between tests or rows.
 */
#include "common/core/TextHelpers.h"

#include "common/core/SignalId.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

// Qt Test finds the tests through the private slots and pairs a table with its test by name alone.
// Renaming `parseMac` without `parseMac_data` would leave the test with no table, and its QFETCH
// calls would fail at run time rather than at compile time.
class tst_TextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void parseIpv4_data();
    void parseIpv4();
    void tryParseDottedIpv4_data();
    void tryParseDottedIpv4();
    void ipv4ToStr_data();
    void ipv4ToStr();
    void dottedIpv4ForMask_data();
    void dottedIpv4ForMask();
    void checkNetmask_data();
    void checkNetmask();
    void macToStr();
    void parseMac_data();
    void parseMac();
    void tryParseMac_data();
    void tryParseMac();
    void sigIdDottedRoundTrip_data();
    void sigIdDottedRoundTrip();
    void parseSigIdText_data();
    void parseSigIdText();
    void tryParseSigIdText_data();
    void tryParseSigIdText();
    void hexRoundTrip_data();
    void hexRoundTrip();
    void u32BigEndian();
    void formatCutsAt1023_data();
    void formatCutsAt1023();
    void formatNullAndReuse();
    void splitStr_data();
    void splitStr();
    void copyBounded_data();
    void copyBounded();
    void csvField_data();
    void csvField();
    void csvInertCell_data();
    void csvInertCell();
    void csvInertCellText_data();
    void csvInertCellText();
};

void tst_TextHelpers::parseIpv4_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("address");

    QTest::newRow("dotted") << QByteArray("10.0.0.1") << 0x0A000001u;
    QTest::newRow("first octet high") << QByteArray("192.168.1.20") << 0xC0A80114u;
    QTest::newRow("broadcast") << QByteArray("255.255.255.255") << 0xFFFFFFFFu;
    // With fewer than four parts the last one fills all the remaining bytes: 127 goes to the top
    // byte and 1 to the low 24 bits, giving 0x7F000001.
    QTest::newRow("two parts") << QByteArray("127.1") << 0x7F000001u;
    QTest::newRow("hex part") << QByteArray("0x0a.0.0.2") << 0x0A000002u;
    QTest::newRow("octet too large") << QByteArray("10.0.0.256") << 0xFFFFFFFFu;
    QTest::newRow("not an address") << QByteArray("helmsview") << 0xFFFFFFFFu;
    QTest::newRow("empty") << QByteArray("") << 0xFFFFFFFFu;
}

// The pointer and the std::string entry points must agree on every row, failures included.
void tst_TextHelpers::parseIpv4()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, address);

    QCOMPARE(ParseIpv4(text.constData()), address);
    QCOMPARE(ParseIpv4Str(text.toStdString()), address);
}

// The strict form wants exactly four decimal parts of one to three digits, each at most 255. Rows
// such as "127.1" and "0x0a.0.0.2" are accepted by ParseIpv4 and refused here. The address column
// of a refused row is not used.
void tst_TextHelpers::tryParseDottedIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<uint>("address");

    QTest::newRow("dotted") << "10.0.0.1" << true << 0x0A000001u;
    QTest::newRow("octets at 255") << "255.255.255.255" << true << 0xFFFFFFFFu;
    // Zero is a valid result, so only the bool separates this row from a failure.
    QTest::newRow("all zero") << "0.0.0.0" << true << 0u;
    QTest::newRow("leading zeros are decimal") << "010.000.008.001" << true << 0x0A000801u;
    QTest::newRow("octet 256") << "10.0.0.256" << false << 0u;
    // The value would be 10, but the part has four digits, so the digit count is limited as well
    // as the value.
    QTest::newRow("four digits") << "0010.0.0.1" << false << 0u;
    QTest::newRow("last octet missing") << "10.0.0." << false << 0u;
    // This is what an address field with an input mask gives when nothing has been typed: the
    // separators alone.
    QTest::newRow("empty input mask") << "..." << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("two parts") << "127.1" << false << 0u;
    QTest::newRow("five parts") << "1.2.3.4.5" << false << 0u;
    QTest::newRow("hex part") << "0x0a.0.0.2" << false << 0u;
    QTest::newRow("sign") << "10.0.0.-1" << false << 0u;
    QTest::newRow("blank") << " 10.0.0.1" << false << 0u;
}

void tst_TextHelpers::tryParseDottedIpv4()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(uint, address);

    // The marker matches no address in the table, so a refused text that still wrote to the
    // output, even a zero, would be noticed.
    uint32_t parsed = 0x55555555;
    QCOMPARE(TryParseDottedIpv4(text.toStdString(), parsed), parses);
    QCOMPARE(parsed, parses ? address : 0x55555555u);
}

void tst_TextHelpers::ipv4ToStr_data()
{
    QTest::addColumn<uint>("address");
    QTest::addColumn<QString>("text");

    QTest::newRow("ordinary") << 0x0A000001u << "10.0.0.1";
    // Octets above 127 must print as unsigned numbers; read as signed bytes they would come out
    // negative.
    QTest::newRow("high octets") << 0xFFFFFF00u << "255.255.255.0";
    QTest::newRow("zero") << 0u << "0.0.0.0";
}

void tst_TextHelpers::ipv4ToStr()
{
    QFETCH(uint, address);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(Ipv4ToStr(address)), text);
    // The old content is longer than any address, so a helper that appended or overwrote only the
    // front would leave a visible tail.
    std::string reused = "old content that is longer";
    Ipv4ToStrInto(reused, address);
    QCOMPARE(QString::fromStdString(reused), text);
    QCOMPARE(ParseIpv4Str(reused), address);
}

void tst_TextHelpers::dottedIpv4ForMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    QTest::newRow("short parts") << "10.0.0.1"
                                 << " 10.  0.  0.  1";
    QTest::newRow("full parts") << "255.255.255.252"
                                << "255.255.255.252";
    // The parts are read as numbers and printed again, which turns the padding zeros into blanks:
    // "010" becomes " 10".
    QTest::newRow("zero-padded") << "010.000.000.001"
                                 << " 10.  0.  0.  1";
    QTest::newRow("partly typed") << "10.0.0."
                                  << "10.0.0.";
    // 256 has three digits and would fit the layout, but it is no octet, so the whole text is
    // passed through.
    QTest::newRow("part over 255") << "256.0.0.1"
                                   << "256.0.0.1";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_TextHelpers::dottedIpv4ForMask()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);

    QCOMPARE(QString::fromStdString(DottedIpv4ForMask(text.toStdString())), masked);
}

// The result names the argument at fault: -1 for the address, -2 for the mask, -3 for the gateway,
// and 0 when all three fit together. Several rows break more than one rule and so fix the order of
// the checks, with the mask judged first.
void tst_TextHelpers::checkNetmask_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<int>("result");

    QTest::newRow("host mask") << "10.0.0.1"
                               << "255.255.255.255"
                               << "10.0.0.254" << -2;
    QTest::newRow("mask too wide") << "10.0.0.1"
                                   << "254.0.0.0"
                                   << "10.0.0.254" << -2;
    QTest::newRow("one past the smallest subnet") << "10.0.0.1"
                                                  << "255.255.255.253"
                                                  << "10.0.0.2" << -2;
    QTest::newRow("one below the widest subnet") << "10.200.0.1"
                                                 << "254.255.255.255"
                                                 << "10.0.0.254" << -2;
    QTest::newRow("smallest subnet") << "10.0.0.1"
                                     << "255.255.255.252"
                                     << "10.0.0.2" << 0;
    QTest::newRow("widest subnet") << "10.200.0.1"
                                   << "255.0.0.0"
                                   << "10.0.0.254" << 0;
    QTest::newRow("mask bits not contiguous") << "10.0.0.1"
                                              << "255.0.255.0"
                                              << "10.0.0.254" << 0;
    // All host bits are zero, which names the subnet and not a host.
    QTest::newRow("network address") << "10.0.0.0"
                                     << "255.255.255.0"
                                     << "10.0.0.254" << -1;
    QTest::newRow("last host") << "10.0.0.254"
                               << "255.255.255.0"
                               << "10.0.0.1" << 0;
    // All host bits are one: 255 under a mask that leaves eight of them. The row before it, 254,
    // is the highest address that passes.
    QTest::newRow("broadcast address") << "10.0.0.255"
                                       << "255.255.255.0"
                                       << "10.0.0.254" << -1;
    QTest::newRow("gateway other subnet") << "10.0.0.1"
                                          << "255.255.255.0"
                                          << "10.0.1.1" << -3;
    QTest::newRow("gateway broadcast") << "10.0.0.1"
                                       << "255.255.255.0"
                                       << "10.0.0.255" << -3;
    QTest::newRow("gateway network address") << "10.0.0.1"
                                             << "255.255.255.0"
                                             << "10.0.0.0" << -3;
    // Zero has no special meaning of "no gateway" here; it is checked like any other and falls
    // outside the subnet.
    QTest::newRow("gateway unset") << "10.0.0.1"
                                   << "255.255.255.0"
                                   << "0.0.0.0" << -3;
    QTest::newRow("valid") << "10.0.0.1"
                           << "255.255.255.0"
                           << "10.0.0.254" << 0;
    // A device may name itself as the gateway; equality is not an error.
    QTest::newRow("address is gateway") << "10.0.0.1"
                                        << "255.255.255.0"
                                        << "10.0.0.1" << 0;
}

void tst_TextHelpers::checkNetmask()
{
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(int, result);

    // All three arguments come from the same parser and have the same type, so the compiler would
    // not notice a swapped pair. The order is address, mask, gateway.
    QCOMPARE(CheckNetmask(ParseIpv4Str(address.toStdString()), ParseIpv4Str(mask.toStdString()),
                          ParseIpv4Str(gateway.toStdString())),
             result);
}

// The two formats differ in more than length: six bytes print in upper case with colons, eight in
// lower case with dashes. Bytes such as 00 and 0e show that each one takes two digits.
void tst_TextHelpers::macToStr()
{
    const std::vector<uint8_t> mac = HexBytes("00 1f 44 47 ab cd");
    QCOMPARE(MacToStr(mac.data()), std::string("00:1F:44:47:AB:CD"));
    const std::vector<uint8_t> eight = HexBytes("00 1f 44 47 ab cd 0e f0");
    QCOMPARE(Mac8ToStr(eight.data()), std::string("00-1f-44-47-ab-cd-0e-f0"));
}

// The lenient parser accepts any text and always fills six bytes. Parts are taken by position, and
// whatever is missing or unreadable becomes zero, so a caller cannot tell bad text from a real
// address.
void tst_TextHelpers::parseMac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("mac");

    QTest::newRow("full") << "00:1F:44:47:ab:cd" << QByteArray::fromHex("001f4447abcd");
    QTest::newRow("round trip of MacToStr")
        << "0E:F0:00:01:FF:7F" << QByteArray::fromHex("0ef00001ff7f");
    QTest::newRow("fewer parts") << "1:2" << QByteArray::fromHex("010200000000");
    QTest::newRow("more parts") << "1:2:3:4:5:6:7:8" << QByteArray::fromHex("010203040506");
    // An empty part still takes its place: the second byte is 0 and "b" lands in the third.
    QTest::newRow("empty part") << "a::b" << QByteArray::fromHex("0a000b000000");
    // Only the low eight bits of a part are kept: 0x1ff gives ff and 0xabc gives bc.
    QTest::newRow("wide part cut to 8 bits") << "1ff:abc" << QByteArray::fromHex("ffbc00000000");
    QTest::newRow("not hex") << "zz:1" << QByteArray::fromHex("000100000000");
    QTest::newRow("empty") << "" << QByteArray::fromHex("000000000000");
}

void tst_TextHelpers::parseMac()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, mac);

    // Pre-filled, so that bytes the text does not reach are seen to be zeroed.
    uint8_t parsed[7] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    ParseMac(text.toStdString(), parsed);
    // Six bytes are the address; the seventh is kept out of this comparison because it serves as a
    // guard.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(parsed), 6), mac);
    // The row with eight parts would overwrite this byte if the parser did not stop after six.
    QCOMPARE(parsed[6], uint8_t(0x55));
}

// The strict parser wants exactly six parts of one or two hex digits. Signs and blanks are
// refused, although the C library's number functions would skip or accept them.
void tst_TextHelpers::tryParseMac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("mac"); // empty when the text is no MAC

    QTest::newRow("full") << "00:1F:44:47:ab:cd" << QByteArray::fromHex("001f4447abcd");
    QTest::newRow("single digits") << "0:1:2:3:a:F" << QByteArray::fromHex("000102030a0f");
    // Six zero bytes are not an empty array, so this row counts as accepted. Writing the expected
    // value as `QByteArray()` would turn it into a refusal.
    QTest::newRow("all zero is a MAC") << "00:00:00:00:00:00" << QByteArray(6, '\0');
    QTest::newRow("seven parts") << "00:1F:44:47:AB:CD:EE" << QByteArray();
    QTest::newRow("five parts") << "00:1F:44:47:AB" << QByteArray();
    QTest::newRow("empty part") << "00:1F::47:AB:CD" << QByteArray();
    QTest::newRow("three digits") << "00:1F:44:47:AB:1CD" << QByteArray();
    QTest::newRow("not hex") << "00:1F:44:47:AB:zz" << QByteArray();
    QTest::newRow("sign") << "00:1F:44:47:AB:-1" << QByteArray();
    QTest::newRow("space") << "00:1F:44:47:AB: C" << QByteArray();
    QTest::newRow("garbage") << "garbage" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void tst_TextHelpers::tryParseMac()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, mac);

    uint8_t parsed[6] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    QCOMPARE(TryParseMac(text.toStdString(), parsed), !mac.isEmpty());
    // On refusal all six bytes must still hold the marker. In the row "00:1F:44:47:AB:zz" five
    // good parts come before the bad one, so a parser that wrote as it read would fail here.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(parsed), 6),
             mac.isEmpty() ? QByteArray(6, '\x55') : mac);
}

// The arguments of MakeSigId stand in the order of the dotted parts: unit, type, set, number. The
// "all ones" row shows their largest values, 1023, 63, 127 and 511, which are 10, 6, 7 and 9 bits
// and together fill the 32-bit id.
void tst_TextHelpers::sigIdDottedRoundTrip_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("dotted");

    // With type 5 and a set other than 0, the number is padded to two digits. The next rows bound
    // this rule: set 0 gets no padding, three digits are not cut, and type 2 is not padded at all.
    QTest::newRow("bridge set 1") << MakeSigId(3, 5, 1, 4) << "3.5.1.04";
    QTest::newRow("bridge set 0") << MakeSigId(3, 5, 0, 4) << "3.5.0.4";
    QTest::newRow("bridge three digits") << MakeSigId(3, 5, 2, 123) << "3.5.2.123";
    QTest::newRow("pc driver set 1") << MakeSigId(3, 2, 1, 4) << "3.2.1.4";
    QTest::newRow("all ones") << 0xFFFFFFFFu << "1023.63.127.511";
    QTest::newRow("zero") << 0u << "0.0.0.0";
}

void tst_TextHelpers::sigIdDottedRoundTrip()
{
    QFETCH(uint, id);
    QFETCH(QString, dotted);

    QCOMPARE(QString::fromStdString(SigIdToDotted(id)), dotted);
    // The padding must not matter when reading back: "04" is the decimal number 4.
    QCOMPARE(ParseSigIdText(dotted.toLatin1().constData()), id);
}

// A dot decides how the text is read. Without one it is a single hex number; with one it is up to
// four decimal parts, each cut to the width of its field. Nothing is reported as an error, so the
// rows record what odd text turns into.
void tst_TextHelpers::parseSigIdText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("id");

    QTest::newRow("empty") << QByteArray("") << kNoSignal;
    QTest::newRow("hex") << QByteArray("1A2B") << 0x1A2Bu;
    QTest::newRow("hex lower case") << QByteArray("00c4fe01") << 0x00C4FE01u;
    // This is 2 to the power of 32, one more than fits. It stops at the largest value instead of
    // wrapping to 0.
    QTest::newRow("hex too large saturates") << QByteArray("100000000") << 0xFFFFFFFFu;
    QTest::newRow("not hex") << QByteArray("zz") << 0u;
    // A star sets every bit of its field, here 0x3F for the type, and parts that are not given are
    // 0.
    QTest::newRow("star type") << QByteArray("3.*") << MakeSigId(3, 0x3F, 0, 0);
    QTest::newRow("star unit") << QByteArray("*.1.2.3") << MakeSigId(1023, 1, 2, 3);
    // Set and number together are the low 16 bits, so two stars give 0xFFFF, the same value as
    // kNoSignal.
    QTest::newRow("star set and number") << QByteArray("0.0.*.*") << 0x0000FFFFu;
    QTest::newRow("empty part") << QByteArray("1..3") << MakeSigId(1, 0, 3, 0);
    QTest::newRow("extra parts ignored") << QByteArray("1.2.3.4.5") << MakeSigId(1, 2, 3, 4);
    // The type has six bits: 65 is 0x41, and its low six bits are 1. The bit that is cut must not
    // spill into the neighbouring field.
    QTest::newRow("wide type cut") << QByteArray("3.65.0.0") << MakeSigId(3, 1, 0, 0);
    // Minus one has all bits set, so cut to ten bits it is 1023, just like a star.
    QTest::newRow("negative like star") << QByteArray("-1.0.0.0") << MakeSigId(1023, 0, 0, 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 12x" counts as 12.
    QTest::newRow("leading blank and junk") << QByteArray(" 12x.4.0.0") << MakeSigId(12, 4, 0, 0);
    // Beyond int: saturates to 0x7FFFFFFF, whose low bits fill every field.
    QTest::newRow("huge parts") << QByteArray("99999999999.99999999999.99999999999.99999999999")
                                << 0xFFFFFFFFu;
    // Saturates at the lowest int, 0x80000000. Its low bits are all zero, so the field becomes 0,
    // unlike the all-ones result of the positive case.
    QTest::newRow("huge negative part") << QByteArray("-99999999999.0.0.0") << 0u;
}

void tst_TextHelpers::parseSigIdText()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, id);

    QCOMPARE(ParseSigIdText(text.constData()), id);
}

// The strict reader takes the same two notations but refuses what the lenient one bends into
// shape: stars, signs, blanks, missing or extra parts and values too wide for their field.
void tst_TextHelpers::tryParseSigIdText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("id"); // when ok

    // Empty text is a valid entry that means no signal, not an error.
    QTest::newRow("empty") << "" << true << kNoSignal;
    QTest::newRow("hex") << "1A2B" << true << 0x1A2Bu;
    QTest::newRow("hex lower case") << "00c4fe01" << true << 0x00C4FE01u;
    QTest::newRow("eight digits") << "FFFFFFFF" << true << 0xFFFFFFFFu;
    // The value would fit in 32 bits; it is the ninth digit that is refused.
    QTest::newRow("nine digits") << "0FFFFFFFF" << false << 0u;
    QTest::newRow("largest fields") << "1023.63.127.511" << true << 0xFFFFFFFFu;
    QTest::newRow("bridge number") << "3.5.1.04" << true << MakeSigId(3, 5, 1, 4);
    // 1024 needs an eleventh bit. This and the next three rows each go one past the largest value
    // of one field, where the lenient reader would cut it.
    QTest::newRow("unit one past") << "1024.0.0.0" << false << 0u;
    QTest::newRow("type one past") << "3.64.0.0" << false << 0u;
    QTest::newRow("set one past") << "3.0.128.0" << false << 0u;
    QTest::newRow("number one past") << "3.0.0.512" << false << 0u;
    // A dotted part may have at most four digits, so this is refused although its value is only 3.
    QTest::newRow("five digits") << "00003.0.0.1" << false << 0u;
    QTest::newRow("three parts") << "3.0.0" << false << 0u;
    QTest::newRow("five parts") << "1.2.3.4.5" << false << 0u;
    QTest::newRow("empty part") << "1..3.4" << false << 0u;
    QTest::newRow("star") << "3.*.0.0" << false << 0u;
    QTest::newRow("negative") << "-1.0.0.0" << false << 0u;
    QTest::newRow("sign") << "+1A" << false << 0u;
    QTest::newRow("prefix") << "0x1A" << false << 0u;
    QTest::newRow("blank") << " 1A" << false << 0u;
    QTest::newRow("not hex") << "zz" << false << 0u;
}

void tst_TextHelpers::tryParseSigIdText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(uint, id);

    uint32_t parsed = 0x55;
    QCOMPARE(TryParseSigIdText(text.toStdString(), parsed), ok);
    // A refusal must leave the marker in place, whatever had been read before the error.
    QCOMPARE(parsed, ok ? id : 0x55u);
    // Text the strict reader accepts must mean the same to the lenient one. The reverse does not
    // hold, as "3.*" shows.
    if (ok)
        QCOMPARE(ParseSigIdText(text.toLatin1().constData()), id);
}

// The text always has eight upper-case digits, padded with zeros. Having no dot, it is read as hex
// by ParseSigIdText too, even when all its digits could be decimal.
void tst_TextHelpers::hexRoundTrip_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("small") << 0x1A2Bu << "00001A2B";
    QTest::newRow("all ones") << 0xFFFFFFFFu << "FFFFFFFF";
    QTest::newRow("no signal") << kNoSignal << "0000FFFF";
    QTest::newRow("zero") << 0u << "00000000";
}

void tst_TextHelpers::hexRoundTrip()
{
    QFETCH(uint, value);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(HexU32ToStr(value)), text);
    QCOMPARE(ParseSigIdHex(text.toStdString()), value);
    QCOMPARE(ParseSigIdText(text.toLatin1().constData()), value);
}

void tst_TextHelpers::u32BigEndian()
{
    // The expected bytes are spelled out so that writing and reading are each checked against a
    // fixed order. A plain round trip would also pass if both used the wrong one.
    const std::vector<uint8_t> wire = HexBytes("12 34 56 78");
    uint8_t bytes[4] = {};
    PutU32BE(0x12345678u, bytes);
    QCOMPARE(std::vector<uint8_t>(bytes, bytes + 4), wire);

    uint32_t value = 0;
    GetU32BE(value, wire.data());
    QCOMPARE(value, 0x12345678u);

    // High bytes above 0x7F must not sign-extend into the value.
    GetU32BE(value, HexBytes("fe dc ba 98").data());
    QCOMPARE(value, 0xFEDCBA98u);
}

// The result holds at most 1023 characters, and longer text is cut without an error. The rows at
// 1023 and 1024 lie on either side of the limit.
void tst_TextHelpers::formatCutsAt1023_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");

    QTest::newRow("short") << 10 << 10;
    QTest::newRow("exactly the limit") << 1023 << 1023;
    QTest::newRow("one over") << 1024 << 1023;
    QTest::newRow("far over") << 5000 << 1023;
}

void tst_TextHelpers::formatCutsAt1023()
{
    QFETCH(int, length);
    QFETCH(int, kept);

    const std::string source(static_cast<size_t>(length), 'x');
    const std::string expected(static_cast<size_t>(kept), 'x');
    QCOMPARE(FormatStd("%s", source.c_str()), expected);
    std::string into;
    // The form that fills a given string must cut at the same length as the one that returns a new
    // string.
    FormatInto(into, "%s", source.c_str());
    QCOMPARE(into, expected);
}

// A null format counts as empty text and must not reach the formatting call, where it would be
// undefined behaviour.
void tst_TextHelpers::formatNullAndReuse()
{
    const char* const noFormat = nullptr;
    QCOMPARE(FormatStd(noFormat), std::string());

    std::string text = "previous";
    FormatInto(text, "%d-%s", 42, "x");
    QCOMPARE(text, std::string("42-x"));
    // The string still holds "42-x" at this point, so a helper that simply returned on null would
    // leave the old text behind.
    FormatInto(text, noFormat);
    QCOMPARE(text, std::string());
}

void tst_TextHelpers::splitStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QStringList>("parts");

    // An empty delimiter never splits: the whole text is the one part, even when it is empty and
    // empty parts are to be dropped. The same text with "," gives no part at all.
    QTest::newRow("empty delimiter, empty text") << ""
                                                 << "" << false << QStringList{""};
    QTest::newRow("empty delimiter") << "a.b"
                                     << "" << false << QStringList{"a.b"};
    QTest::newRow("delimiter absent") << "abc"
                                      << "," << false << QStringList{"abc"};
    QTest::newRow("empty text dropped") << ""
                                        << "," << false << QStringList{};
    QTest::newRow("empty text kept") << ""
                                     << "," << true << QStringList{""};
    QTest::newRow("empty parts dropped") << ",a,,b,"
                                         << "," << false << QStringList{"a", "b"};
    // Four commas make five parts, with those before the first and after the last included.
    QTest::newRow("empty parts kept") << ",a,,b,"
                                      << "," << true << QStringList{"", "a", "", "b", ""};
    // The delimiter matches only as a whole, so the single colon stays in the text.
    QTest::newRow("long delimiter") << "a::b:c"
                                    << "::" << false << QStringList{"a", "b:c"};
    // The search goes from the left and continues behind each match: "::" is found right after
    // "a", and the third colon belongs to the next part.
    QTest::newRow("overlapping delimiter") << "a:::b"
                                           << "::" << true << QStringList{"a", ":b"};
}

void tst_TextHelpers::splitStr()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(bool, keepEmpty);
    QFETCH(QStringList, parts);

    // The old entry must be gone afterwards; SplitStr replaces the content of the vector and does
    // not append to it.
    std::vector<std::string> out = {"left over"};
    SplitStr(out, text.toStdString(), delimiter.toStdString(), keepEmpty);
    QStringList got;
    for (const std::string& part : out)
        got << QString::fromStdString(part);
    QCOMPARE(got, parts);
}

// The result has at most eight bytes, and each byte outside printable ASCII becomes one
// underscore.
void tst_TextHelpers::copyBounded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("short") << QByteArray("Mic 1") << QByteArray("Mic 1");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("twelve characters") << QByteArray("ABCDEFGHIJKL") << QByteArray("ABCDEFGH");
    QTest::newRow("tab") << QByteArray("AB\tCD") << QByteArray("AB_CD");
    // Blank (0x20) and tilde (0x7E) are the first and last characters kept; 0x1F and 0x7F lie just
    // outside.
    QTest::newRow("edges of printable") << QByteArray(" ~\x1f\x7f") << QByteArray(" ~__");
    // The helper works on bytes, not characters: the accented letter is two bytes in UTF-8 and so
    // leaves two underscores.
    QTest::newRow("above 0x7F") << QByteArray("caf\xc3\xa9") << QByteArray("caf__");
    // The ninth byte is cut off, so it must leave no underscore either.
    QTest::newRow("bad byte past the cut") << QByteArray("ABCDEFGH\x01") << QByteArray("ABCDEFGH");
}

void tst_TextHelpers::copyBounded()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);

    QCOMPARE(QByteArray::fromStdString(CopyBounded(text.constData())), name);
}

// A field is quoted only when it holds a comma, a quote, a line feed or a carriage return, unless
// quoting is asked for. Inside the quotes each quote character is written twice.
void tst_TextHelpers::csvField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("always");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << QByteArray("Mic 1") << false << QByteArray("Mic 1");
    QTest::newRow("plain, always quoted") << QByteArray("Mic 1") << true << QByteArray("\"Mic 1\"");
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    // Quoting also applies to nothing: the result is a pair of quotes, which differs from the
    // empty field in the row before.
    QTest::newRow("empty, always quoted") << QByteArray() << true << QByteArray("\"\"");
    QTest::newRow("comma") << QByteArray("a,b") << false << QByteArray("\"a,b\"");
    QTest::newRow("quotes doubled")
        << QByteArray("say \"hi\"") << false << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line feed") << QByteArray("a\nb") << false << QByteArray("\"a\nb\"");
    QTest::newRow("carriage return") << QByteArray("a\rb") << false << QByteArray("\"a\rb\"");
    // Blanks and UTF-8 stay as they are and need no quotes.
    QTest::newRow("blanks and UTF-8")
        << QByteArray(" caf\xc3\xa9 ") << false << QByteArray(" caf\xc3\xa9 ");
    // The mark is a cell's first character, inside the quotes a cell gets as any text does.
    QTest::newRow("marked cell") << QByteArray("'=a,b") << false << QByteArray("\"'=a,b\"");
}

void tst_TextHelpers::csvField()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, always);
    QFETCH(QByteArray, field);

    // CsvField deals with separators and quotes only. Making a cell inert is a separate step done
    // on the text before it, so the mark ends up inside the quotes.
    QCOMPARE(QByteArray::fromStdString(CsvField(
                 text.toStdString(), always ? teCsvQuote::kAlways : teCsvQuote::kWhenNeeded)),
             field);
}

// The first character decides whether a cell needs the mark, except after a sign, where the whole
// cell is looked at. "-1e3" is a complete number and stays; "-1e" lacks the exponent's digits and
// becomes "'-1e". Each text also serves as its row name.
void tst_TextHelpers::csvInertCell_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("cell");

    // Numbers with a sign stay numbers, in every form a spreadsheet reads as one.
    for (const char* number :
         {"-6.0", "+3", "-1e3", "-1.5E-03", "+2e+4", "-.5", "+5.", "-0", "-12345678901234567890"})
        QTest::newRow(number) << QByteArray(number) << QByteArray(number);
    // Text a spreadsheet would run as a formula gets the mark; so does a sign with no number, or a
    // number with anything else in the cell.
    for (const char* formula :
         {"=1+1", "+cmd", "-x",      "@SUM(A1)", "\t=1",  "\r=1", "\t5", "-",
          "+",    "-.",   "-e3",     "-1e",      "-1e+",  "--1",  "+-1", "-1.2.3",
          "- 1",  "-1 ",  "-6.0 dB", "-1%",      "-0x1F", "-inf", "=5",  "@"})
        QTest::newRow(formula) << QByteArray(formula) << QByteArray("'") + formula;
    // A cell that starts with the mark gets one more, so taking one off always gives the text.
    for (const char* marked : {"'", "'note", "''=x", "'-6.0"})
        QTest::newRow(marked) << QByteArray(marked) << QByteArray("'") + marked;
    // Anything else stays as it is: a sign inside, a blank or a line feed before it.
    for (const char* text : {"", "Mic 1", "a=b-c", "6-0", " =1+1", "\n=1+1", "caf\xc3\xa9"})
        QTest::newRow(text) << QByteArray(text) << QByteArray(text);
}

void tst_TextHelpers::csvInertCell()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, cell);

    const std::string written = CsvInertCell(text.toStdString());
    QCOMPARE(QByteArray::fromStdString(written), cell);
    // Reading must undo writing for every row. "-x" is written as "'-x" and comes back as "-x";
    // "'" is written as "''" and loses just one mark.
    QCOMPARE(QByteArray::fromStdString(CsvInertCellText(written)), text);
}

// Cells of files written before every cell got the mark, or made by hand: a leading "'" is taken
// off only where the mark would have been put, so an old "'note" stays "'note".
void tst_TextHelpers::csvInertCellText_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("text");

    // What follows the mark decides. Behind "'-6.0" is a number and behind a lone "'" is nothing;
    // neither would have been given a mark, so the quote belongs to the text.
    for (const char* kept : {"'note", "'-6.0", "' =1", "'", "", "plain", "-x", "=1+1"})
        QTest::newRow(kept) << QByteArray(kept) << QByteArray(kept);
    // Each literal starts with the one-byte mark, so adding 1 to the pointer gives the text
    // without it. "''x" loses only the first of its two.
    for (const char* marked : {"'=x", "'-x", "''x", "'\t"})
        QTest::newRow(marked) << QByteArray(marked) << QByteArray(marked + 1);
}

// Checks reading alone, since these cells do not all survive a round trip: "'note" reads as
// "'note", but CsvInertCell would write that as "''note".
void tst_TextHelpers::csvInertCellText()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, text);

    QCOMPARE(QByteArray::fromStdString(CsvInertCellText(cell.toStdString())), text);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TextHelpers)
#include "tst_TextHelpers.moc"
