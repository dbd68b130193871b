// The meter store: crafted datagrams through ProcessMeterPacket, read back through the getters.
#include "gui/meters/tcMeterMgr.h"

#include "emulator/MeterDatagrams.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcDebugCapture.h"

#include <QLocale>
#include <QtTest>

#include <cstring>

namespace {

// The managers under test are built with this system number and the datagrams carry it in their
// head. The row that sends kSystem + 1 relies on the mismatch to have nothing stored.
constexpr uint16_t kSystem = 7;
constexpr uint16_t kUnit = 12;

using Bytes = std::vector<uint8_t>;

// Copies the bytes with an explicit length, so zero bytes inside a datagram survive and the
// temporary vectors the rows build may die at once.
QByteArray Q(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

Bytes Head()
{
    return MeterHead(kUnit, kSystem);
}

// Neither from nor count is checked against N, so callers must keep from + count within the array.
template <size_t N>
QString Hex(const std::array<uint8_t, N>& bytes, size_t from = 0, size_t count = N)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data() + from), int(count)).toHex());
}

// The record's part named `field` as text, so that one table can check every part.
QString FieldText(const tcTrellMeterRec& rec, const QString& field)
{
    if (field == "temperature")
        return QString::number(rec.temperature);
    if (field == "cpuLoad")
        return QString::number(rec.cpuLoad);
    // Read up to the first NUL, so a clock that was never set or was rejected comes out as empty
    // text.
    if (field == "clockText")
        return QString::fromUtf8(rec.clockText.data());
    if (field == "levels3")
        return Hex(rec.levels3);
    if (field == "levels4")
        return Hex(rec.levels4);
    if (field == "levels5")
        return Hex(rec.levels5);
    // The format and the second byte print in decimal, the masks in hex without leading zeros.
    if (field == "lioPins")
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(rec.lioPins.format)
            .arg(rec.lioPins.byte1)
            .arg(rec.lioPins.masks[0], 0, 16)
            .arg(rec.lioPins.masks[1], 0, 16)
            .arg(rec.lioPins.masks[2], 0, 16);
    if (field == "lioWords")
        return QStringLiteral("%1 %2 %3 %4")
            .arg(rec.lioWords.words[0], 0, 16)
            .arg(rec.lioWords.words[1], 0, 16)
            .arg(rec.lioWords.words[2], 0, 16)
            .arg(rec.lioWords.words[3], 0, 16);
    if (field == "silence")
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(rec.silence.format)
            .arg(rec.silence.words[0], 0, 16)
            .arg(rec.silence.words[1], 0, 16)
            .arg(rec.silence.words[2], 0, 16)
            .arg(rec.silence.words[3], 0, 16);
    // Both slots are printed, so a record written to the wrong slot shows up as well.
    if (field == "mixer")
        return Hex(rec.mixer[0]) + QLatin1Char('/') + Hex(rec.mixer[1]);
    // Goes through the record's own conversion instead of the raw bytes, so the byte order is
    // tested too.
    if (field == "uptime")
        return QString::number(rec.UptimeSeconds());
    if (field == "aesStatus")
        return Hex(rec.aesStatus);
    // Each block prints as its first channel and the two bytes at offset 4, enough to tell which
    // payload was stored there. The order is that of the container.
    if (field == "channelBlocks") {
        QStringList blocks;
        for (const auto& [first, block] : rec.channelBlocks)
            blocks << QStringLiteral("%1:%2").arg(first).arg(Hex(block, 4, 2));
        return blocks.join(QLatin1Char(' '));
    }
    // A misspelt field name in a row yields text that no row expects, so the row fails instead of
    // passing unnoticed.
    return QStringLiteral("no field %1").arg(field);
}

// Builds the full 132-byte block a store should hold: zeros with the payload laid over the front.
// The payload must not exceed 132 bytes. Rows whose level record is skipped use sub 0, size 2,
// base 0 to expect an untouched block.
QString LevelsHex(uint8_t sub, int size, uint8_t base)
{
    Bytes block(132, 0);
    const Bytes payload = LevelPayload(sub, size, base);
    std::memcpy(block.data(), payload.data(), payload.size());
    return QString::fromLatin1(Q(block).toHex());
}

} // namespace

// Every test builds its own manager, feeds it datagrams by direct calls and reads the result back
// through the getters, so no network, hub or database is involved and no state passes from one
// test to the next. The two table-driven tests separate what a record does to the store from what
// must leave the store without a unit.
class tst_tcMeterMgr : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void headerFaults_data();
    void headerFaults();
    void shortBlockKeepsTheRest();
    void aesStatusMarksOnChange();
    void getters();
    void storeIsBounded();
};

// Each row gives a datagram, the one field to look at and its expected text. Rows about skipped or
// broken records often put a good temperature record before or after, to show whether the walk
// went on or stopped.
void tst_tcMeterMgr::records_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const Bytes end = MeterEnd();
    // The value is big-endian and unsigned: 0xFF38 reads as 65336, not as a negative number.
    QTest::newRow("temperature") << Q(Head() + MeterRecord(0, {0, 0, 0xFF, 0x38}) + end)
                                 << "temperature"
                                 << "65336";
    // Byte 4 is 99 here and has no effect on the text. The month name comes from the system
    // locale, so the expected text asks the same locale instead of spelling out a name.
    QTest::newRow("clock") << Q(Head() + MeterRecord(1, {0, 26, 3, 14, 99, 9, 5, 7}) + end)
                           << "clockText"
                           << QStringLiteral("%1 14 2026, 09:05:07")
                                  .arg(QLocale::system().monthName(3, QLocale::ShortFormat));
    // An out-of-range month or hour empties the whole text; nothing is clamped.
    QTest::newRow("clock month 13")
        << Q(Head() + MeterRecord(1, {0, 26, 13, 14, 0, 9, 5, 7})) << "clockText"
        << "";
    QTest::newRow("clock hour 24")
        << Q(Head() + MeterRecord(1, {0, 26, 3, 14, 0, 24, 5, 7})) << "clockText"
        << "";
    QTest::newRow("lio pins") << Q(Head() +
                                   MeterRecord(2, {0, 9, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}))
                              << "lioPins"
                              << "0 9 1234 5678 9abc";
    QTest::newRow("levels3 long") << Q(Head() + MeterRecord(3, LevelPayload(1, 132, 10)) + end)
                                  << "levels3" << LevelsHex(1, 132, 10);
    // With sub 1 the 36-byte form is refused, while the next row shows type 4 taking that length
    // with sub 0.
    QTest::newRow("levels3 sub 1 short is skipped")
        << Q(Head() + MeterRecord(3, LevelPayload(1, 36, 10)) + end) << "levels3"
        << LevelsHex(0, 2, 0);
    QTest::newRow("levels4 short") << Q(Head() + MeterRecord(4, LevelPayload(0, 36, 20)) + end)
                                   << "levels4" << LevelsHex(0, 36, 20);
    QTest::newRow("levels5 sub 1 is skipped")
        << Q(Head() + MeterRecord(5, LevelPayload(1, 132, 3))) << "levels5" << LevelsHex(0, 2, 0);
    QTest::newRow("silence") << Q(Head() +
                                  MeterRecord(6, {0, 1, 0, 1, 0, 2, 0, 3, 0xAB, 0xCD, 9, 9}))
                             << "silence"
                             << "0 1 2 3 abcd";
    // With first byte 0 only three words are read, from offset 4: A, B and C. The first is
    // repeated in the third place, giving a b a c, and the trailing 9s are ignored.
    QTest::newRow("lio words three")
        << Q(Head() +
             MeterRecord(9, {0, 0, 0, 0, 0, 0, 0, 0xA, 0, 0, 0, 0xB, 0, 0, 0, 0xC, 9, 9, 9, 9}))
        << "lioWords"
        << "a b a c";
    // With first byte 1 all four words are taken in order, the last being 0xD000000D.
    QTest::newRow("lio words four")
        << Q(Head() + MeterRecord(9, {1, 0,   0, 0, 0, 0,   0,    0xA, 0, 0,
                                      0, 0xB, 0, 0, 0, 0xC, 0xD0, 0,   0, 0xD}))
        << "lioWords"
        << "a b c d000000d";
    // Byte 2 selects the slot. The 12 payload bytes are stored whole and slot 0 stays zero.
    QTest::newRow("mixer slot 1") << Q(Head() +
                                       MeterRecord(10, {1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8}) + end)
                                  << "mixer"
                                  << "000000000000000000000000/010001000102030405060708";
    // The temperature that follows must still arrive: a bad slot drops its own record, not the
    // rest of the datagram.
    QTest::newRow("mixer slot 2 is dropped")
        << Q(Head() + MeterRecord(10, {1, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8}) +
             MeterRecord(0, {0, 0, 0, 5}))
        << "temperature"
        << "5";
    QTest::newRow("cpu 8 bits") << Q(Head() + MeterRecord(13, {0, 0, 45})) << "cpuLoad"
                                << "45";
    // The first byte selects the width: 0 means one value byte, 1 means a big-endian pair, here
    // 0x01C2 = 450. The next row shows that the payload length has to agree with it.
    QTest::newRow("cpu 16 bits") << Q(Head() + MeterRecord(13, {1, 0, 0x01, 0xC2})) << "cpuLoad"
                                 << "450";
    QTest::newRow("cpu 8 bits with 4 bytes is skipped")
        << Q(Head() + MeterRecord(13, {0, 0, 45, 0})) << "cpuLoad"
        << "0";
    // Unlike the temperature, this value is little-endian: 0x10 and 0x0E at offset 4 make 0x0E10 =
    // 3600 seconds.
    QTest::newRow("uptime") << Q(Head() +
                                 MeterRecord(19, {0, 0, 0, 0, 0x10, 0x0E, 0, 0, 0, 0, 0, 0}))
                            << "uptime"
                            << "3600";
    // Sent as 96 and then 0, to show that reading back follows the channel number and not the
    // order of arrival.
    QTest::newRow("channel blocks ascending")
        << Q(Head() + MeterRecord(20, ChannelBlockPayload(96, 1)) +
             MeterRecord(20, ChannelBlockPayload(0, 2)))
        << "channelBlocks"
        << "0:0203 96:0102";
    QTest::newRow("channel block replaced")
        << Q(Head() + MeterRecord(20, ChannelBlockPayload(192, 1)) +
             MeterRecord(20, ChannelBlockPayload(192, 7)))
        << "channelBlocks"
        << "192:0708";
    // A block starting at 960 is refused, while 864 is the last start accepted, since 864 + 96 =
    // 960.
    QTest::newRow("channel block beyond the unit's channels")
        << Q(Head() + MeterRecord(20, ChannelBlockPayload(960, 1)) +
             MeterRecord(20, ChannelBlockPayload(864, 3)))
        << "channelBlocks"
        << "864:0304";
    // Accepted starts are multiples of 96, so 5 is dropped and the block at 0 after it is still
    // taken.
    QTest::newRow("channel block off the grid")
        << Q(Head() + MeterRecord(20, ChannelBlockPayload(5, 1)) +
             MeterRecord(20, ChannelBlockPayload(0, 3)))
        << "channelBlocks"
        << "0:0304";
    QTest::newRow("type 8 skipped, next read")
        << Q(Head() + MeterRecord(8, {0, 1, 2, 3}) + MeterRecord(0, {0, 0, 0, 42})) << "temperature"
        << "42";
    QTest::newRow("type 255 ends whatever its length")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 1}) + MeterRecord(255, {0, 0, 0, 0}) +
             MeterRecord(0, {0, 0, 0, 2}))
        << "temperature"
        << "1";
    QTest::newRow("length 0 ends whatever the type")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 1}) + MeterRecord(0, {}) + Bytes{0, 0, 0, 2})
        << "temperature"
        << "1";
    QTest::newRow("truncated payload ends the walk")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 1}) + MeterRecord(0, {0, 0, 0})) << "temperature"
        << "1";
    // The length byte claims 132 but only 100 bytes follow. Nothing of the record may be copied,
    // not even the part that is there.
    QTest::newRow("length byte past the end")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 1}) + MeterRecord(3, LevelPayload(1, 100, 1), 132))
        << "levels3" << LevelsHex(0, 2, 0);
    QTest::newRow("head of two bytes at the end")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 3}) + Bytes{0, 4}) << "temperature"
        << "3";
    QTest::newRow("one byte at the end")
        << Q(Head() + MeterRecord(0, {0, 0, 0, 3}) + Bytes{0}) << "temperature"
        << "3";
    // 255 is the largest length one byte can state. The record is stepped over by that length, so
    // the walk lands exactly on the next one.
    QTest::newRow("oversized record skipped")
        << Q(Head() + MeterRecord(0, Bytes(255, 0)) + MeterRecord(0, {0, 0, 0, 9})) << "temperature"
        << "9";
}

void tst_tcMeterMgr::records()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    tcMeterMgr mgr(kSystem);
    // From a heap copy of exactly its size, so that a read past the end is the sanitizer's.
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(datagram.size())]);
    std::memcpy(copy.get(), datagram.constData(), size_t(datagram.size()));
    mgr.ProcessMeterPacket(copy.get(), datagram.size());

    tcTrellMeterRec rec;
    // The result is ignored because some rows have only a skipped record. Their expected zero or
    // empty text holds whether or not the unit was found.
    static_cast<void>(mgr.GetSquareMeters(kUnit, rec));
    QCOMPARE(FieldText(rec, field), expected);
}

void tst_tcMeterMgr::headerFaults_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("debug");

    const Bytes temp = MeterRecord(0, {0, 0, 0, 1});
    QTest::newRow("19 bytes") << Q(Head()).left(19)
                              << "Error small meter packet received (len < PktHeader)";
    Bytes bad = Head() + temp;
    // Byte 15 lies within the signature, so changing it alone must reject a datagram that is
    // otherwise good.
    bad[15] = '2';
    QTest::newRow("signature") << Q(bad) << "Error invalid meter packet signature";
    QTest::newRow("other system") << Q(MeterHead(kUnit, kSystem + 1) + temp) << "";
    // The zero length ends the walk at the first record, so the valid temperature behind it is
    // never reached.
    QTest::newRow("first length 0") << Q(Head() + MeterRecord(0, {}) + temp) << "";
    // A unit gets its record only once something is stored for it; a skipped type alone does not
    // create one.
    QTest::newRow("only skipped records") << Q(Head() + MeterRecord(8, {1, 2})) << "";
    QTest::newRow("head only") << Q(Head()) << "";
}

void tst_tcMeterMgr::headerFaults()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, debug);

    tcMeterMgr mgr(kSystem);
    // Must exist before the datagram is processed, or the message would be missed.
    tcDebugCapture capture;
    mgr.ProcessMeterPacket(reinterpret_cast<const uint8_t*>(datagram.constData()), datagram.size());
    // The one line the row names, or none: a datagram of just its head is not small.
    QCOMPARE(capture.Take(), debug.isEmpty() ? QStringList() : QStringList{debug});

    // Filled with leftovers on purpose: a failed lookup has to reset the caller's record,
    // including the block inserted here, instead of leaving old values in it.
    tcTrellMeterRec rec;
    rec.temperature = 77;
    rec.channelBlocks[0] = {};
    QCOMPARE(mgr.GetSquareMeters(kUnit, rec), -1);
    QCOMPARE(rec.temperature, uint16_t(0));
    QVERIFY(rec.channelBlocks.empty());
    QCOMPARE(mgr.UnitCount(), 0);
}

// A long block is followed by a short one for the same levels. The short one overwrites only its
// own 36 bytes, so the later entries keep the values of the first datagram.
void tst_tcMeterMgr::shortBlockKeepsTheRest()
{
    tcMeterMgr mgr(kSystem);
    const Bytes first = Head() + MeterRecord(3, LevelPayload(1, 132, 10));
    const Bytes second = Head() + MeterRecord(3, LevelPayload(0, 36, 100));
    mgr.ProcessMeterPacket(first.data(), int(first.size()));
    mgr.ProcessMeterPacket(second.data(), int(second.size()));

    tcTrellMeterRec rec;
    QCOMPARE(mgr.GetSquareMeters(kUnit, rec), 0);
    QCOMPARE(rec.levels3[0], uint8_t(0));
    // Entry k holds the peak, base + k, in the low byte and the bar, one more, in the high byte.
    // Entries 0 and 15 now come from base 100.
    QCOMPARE(LevelWord(rec.levels3, 0), uint16_t(101 << 8 | 100));
    QCOMPARE(LevelWord(rec.levels3, 15), uint16_t(116 << 8 | 115));
    // The short form is stored whole, so its unread last two bytes land in entry 16.
    QCOMPARE(LevelWord(rec.levels3, 17), uint16_t(28 << 8 | 27));
    // Still from the first datagram: 10 + 63 = 73 for the peak and 74 for the bar. Entry 63 is the
    // last readable one; 64 and -1 give 0 instead of reading outside the entries.
    QCOMPARE(LevelWord(rec.levels3, 63), uint16_t(74 << 8 | 73));
    QCOMPARE(LevelWord(rec.levels3, 64), uint16_t(0));
    QCOMPARE(LevelWord(rec.levels3, -1), uint16_t(0));
}

// A unit becomes pending when its status differs from the stored one, and a new record counts as
// status 0. No tick runs here, so the pending set is seen just as the datagram left it.
void tst_tcMeterMgr::aesStatusMarksOnChange()
{
    tcMeterMgr mgr(kSystem);
    const auto send = [&mgr](uint8_t status) {
        const Bytes datagram = Head() + MeterRecord(18, {0, 0, status, 0});
        mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    };
    // A first status of 0 makes the record but changes nothing.
    send(0);
    QCOMPARE(mgr.UnitCount(), 1);
    QVERIFY(mgr.PendingAesUnits().isEmpty());
    send(0x22);
    QCOMPARE(mgr.PendingAesUnits(), QList<int>{kUnit});
    tcTrellMeterRec rec;
    QCOMPARE(mgr.GetSquareMeters(kUnit, rec), 0);
    QCOMPARE(rec.aesStatus[2], uint8_t(0x22));
}

void tst_tcMeterMgr::getters()
{
    tcMeterMgr mgr(kSystem);
    QCOMPARE(mgr.GetSquareDateTime(kUnit).Length(), 0);
    QCOMPARE(mgr.GetSquareTemperature(kUnit), uint16_t(0));
    QCOMPARE(mgr.GetSquareCpuLoad(kUnit), uint16_t(0));
    // Asking for an unknown unit must not create a record for it.
    QCOMPARE(mgr.UnitCount(), 0);

    const Bytes datagram = TypicalMeterDatagram(kUnit, kSystem, 50);
    mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    QCOMPARE(mgr.GetSquareTemperature(kUnit), uint16_t(300));
    QCOMPARE(mgr.GetSquareCpuLoad(kUnit), uint16_t(450));
    QCOMPARE(mgr.GetSquareDateTime(kUnit).toQString(),
             QStringLiteral("%1 14 2026, 09:30:15")
                 .arg(QLocale::system().monthName(3, QLocale::ShortFormat)));
    QCOMPARE(mgr.GetSquareTemperature(kUnit + 1), uint16_t(0));

    // The next second, and then an invalid time, replace the text.
    const Bytes later = Head() + MeterRecord(1, {0, 26, 3, 14, 0, 9, 30, 16});
    mgr.ProcessMeterPacket(later.data(), int(later.size()));
    QVERIFY(mgr.GetSquareDateTime(kUnit).toQString().endsWith(QLatin1String("09:30:16")));
    const Bytes invalid = Head() + MeterRecord(1, {0, 26, 3, 14, 0, 9, 60, 16});
    mgr.ProcessMeterPacket(invalid.data(), int(invalid.size()));
    // Minute 60 is invalid, and the earlier text is cleared so that no stale time stays on
    // display.
    QCOMPARE(mgr.GetSquareDateTime(kUnit).Length(), 0);
    // The same second as before the invalid time has to bring the text back. A store that compared
    // only with the last valid time would see no change and leave it empty.
    mgr.ProcessMeterPacket(later.data(), int(later.size()));
    QVERIFY(mgr.GetSquareDateTime(kUnit).toQString().endsWith(QLatin1String("09:30:16")));
}

// Sends more distinct units than the store accepts. The count must stop at kMaxUnits, and the
// units that came first keep their places, which is why unit 5 can still be updated from 1 to 2
// afterwards.
void tst_tcMeterMgr::storeIsBounded()
{
    tcMeterMgr mgr(kSystem);
    for (int unit = 0; unit < 3000; ++unit) {
        const Bytes datagram = MeterHead(uint16_t(unit), kSystem) + MeterRecord(0, {0, 0, 0, 1});
        mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    }
    QCOMPARE(mgr.UnitCount(), tcMeterMgr::kMaxUnits);
    // Units already known go on being stored.
    const Bytes datagram = MeterHead(5, kSystem) + MeterRecord(0, {0, 0, 0, 2});
    mgr.ProcessMeterPacket(datagram.data(), int(datagram.size()));
    QCOMPARE(mgr.GetSquareTemperature(5), uint16_t(2));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_tcMeterMgr)
#include "tst_tcMeterMgr.moc"
