// The whole-system configuration file: hand-built files read part by part, every kind of damage
// read as nothing at all, and large lists written as several records that read back whole.
#include "common/core/SystemConfigFile.h"

#include "common/core/ByteCodec.h"
#include "common/core/MessageCatalogue.h"
#include "tests/support/HexBytes.h"

#include <QtTest>

namespace {

using tBytes = std::vector<uint8_t>;

// A record is a two-byte id, a four-byte body length and the body, both numbers with the high byte
// first. Id 999 with three bytes begins 03 e7 00 00 00 03.
tBytes Record(uint16_t msgId, const tBytes& body)
{
    tBytes out;
    AppendU16BE(out, msgId);
    AppendU32BE(out, uint32_t(body.size()));
    return out + body;
}

const tBytes kMagic = HexBytes("ab 23 cd 45");
const tBytes kPasscode = Record(kMsgFrontPanelPassword, El(131, "04") + El(132, "02"));

// The record ids of a file in order, read without the production reader.
QList<int> RecordIds(const tBytes& file)
{
    QList<int> ids;
    // Skips the four magic bytes. Each step then needs a whole head of six bytes before it reads a
    // length.
    size_t at = 4;
    while (at + 6 <= file.size()) {
        ids << (file[at] << 8 | file[at + 1]);
        const size_t length = size_t(file[at + 2]) << 24 | size_t(file[at + 3]) << 16 |
                              size_t(file[at + 4]) << 8 | file[at + 5];
        at += 6 + length;
    }
    // The walk must end exactly at the end of the file. A length that is too large or a few stray
    // bytes give the single id -1, which matches none of the expected ids.
    return at == file.size() ? ids : QList<int>{-1};
}

// Asks whether a part is there, not whether it holds anything, so a list that is present but empty
// counts as not empty. A part added to the configuration has to be added here too, or the damage
// tests will not notice when it is left behind.
bool IsEmpty(const tcSystemConfig& config)
{
    return !config.lioFunctions && !config.salvos && !config.assocLists && !config.clockInfo &&
           !config.timeStamp && !config.snmpInfo && !config.displaySettings && !config.passcode;
}

} // namespace

// Test columns keep their values in a QVariant, which needs these types to be declared to Qt's
// type system.
Q_DECLARE_METATYPE(tBytes)
Q_DECLARE_METATYPE(teSystemConfigRead)

class tst_SystemConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void readsTheParts();
    void damagedFilesReadAsNothing_data();
    void damagedFilesReadAsNothing();
    void largeListsTravelAsSeries();
    void unsavableSalvosAreNamed();
};

void tst_SystemConfigFile::readsTheParts()
{
    const tBytes salvo =
        El(62, "00 05") + El(64, Text("Morning")) + El(146, "00 00 00 11 00 00 00 22");
    // The record with id 999 is one the reader does not know. It must be stepped over by its
    // length, so that the passcode and SNMP records behind it are still found.
    const tBytes file = kMagic + Record(kMsgSalvoData, Marker(65) + El(63, salvo) + Marker(66)) +
                        Record(999, HexBytes("01 02 03")) + kPasscode +
                        Record(kMsgSnmpInfo, El(208, "0a 00 00 01") + El(209, Text("public")));
    tcSystemConfig config;
    QCOMPARE(DecodeSystemConfig(file.data(), file.size(), config), teSystemConfigRead::kOk);
    QVERIFY(config.salvos);
    QCOMPARE(config.salvos->size(), size_t(1));
    QCOMPARE(config.salvos->front().number, uint16_t(5));
    QCOMPARE(config.salvos->front().GetName(), std::string("Morning"));
    QCOMPARE(config.salvos->front().connections.size(), size_t(1));
    QVERIFY(config.passcode);
    QCOMPARE(config.passcode->element131, uint8_t(4));
    QCOMPARE(config.passcode->element132, uint8_t(2));
    QVERIFY(config.snmpInfo);
    QCOMPARE(config.snmpInfo->managerAddress, 0x0a000001u);
    QCOMPARE(config.snmpInfo->community, std::string("public"));
    // Parts without a record stay missing, so that a restore can leave them out.
    QVERIFY(!config.lioFunctions && !config.assocLists && !config.clockInfo && !config.timeStamp &&
            !config.displaySettings);
}

void tst_SystemConfigFile::damagedFilesReadAsNothing_data()
{
    QTest::addColumn<tBytes>("file");
    QTest::addColumn<teSystemConfigRead>("result");
    const tBytes good = kMagic + kPasscode;
    tBytes oversized = good;
    // Four magic bytes and two id bytes come first, so this is the top byte of the first record's
    // length.
    oversized[4 + 2] = 0x7F; // a length far beyond the file
    tBytes overFrame = kMagic;
    AppendU16BE(overFrame, kMsgLioData);
    // The length is true and all 15001 bytes follow, so only the limit on the size of a body can
    // refuse this file.
    AppendU32BE(overFrame, 15001);
    overFrame.resize(overFrame.size() + 15001, 0);

    QTest::newRow("empty") << tBytes() << teSystemConfigRead::kBadMagic;
    QTest::newRow("short magic") << HexBytes("ab 23 cd") << teSystemConfigRead::kBadMagic;
    QTest::newRow("other magic") << HexBytes("45 cd 23 ab") + kPasscode
                                 << teSystemConfigRead::kBadMagic;
    QTest::newRow("magic alone") << kMagic << teSystemConfigRead::kNoRecords;
    // Eight bytes are the magic and four of the six bytes of a record head.
    QTest::newRow("cut record head")
        << tBytes(good.begin(), good.begin() + 8) << teSystemConfigRead::kDamaged;
    QTest::newRow("cut record body")
        << tBytes(good.begin(), good.end() - 1) << teSystemConfigRead::kDamaged;
    QTest::newRow("length beyond the file") << oversized << teSystemConfigRead::kDamaged;
    QTest::newRow("body over one frame") << overFrame << teSystemConfigRead::kDamaged;
    // The record itself has the right length and the fault lies within its body. The passcode
    // record behind it must not be kept either.
    QTest::newRow("body with a cut element")
        << kMagic + Record(kMsgClockInfo, HexBytes("00 56 00 04 00")) + kPasscode
        << teSystemConfigRead::kDamaged;
    // One stray byte shifts everything after it. The first passcode record was read without
    // trouble, yet it has to be dropped with the rest.
    QTest::newRow("good records after a damaged one")
        << kMagic + kPasscode + tBytes{0x00} + kPasscode << teSystemConfigRead::kDamaged;
    QTest::newRow("too large") << kMagic + kPasscode + tBytes(kSystemConfigMaxSize, 0)
                               << teSystemConfigRead::kTooLarge;
}

void tst_SystemConfigFile::damagedFilesReadAsNothing()
{
    QFETCH(tBytes, file);
    QFETCH(teSystemConfigRead, result);
    tcSystemConfig config;
    // The result starts with a part in it, so a failed read must clear what the caller passed in
    // and not just add nothing.
    config.passcode.emplace();
    QCOMPARE(DecodeSystemConfig(file.data(), file.size(), config), result);
    QVERIFY(IsEmpty(config));
}

// Lists too long for one record are spread over several with the same id, and reading joins them
// again. The salvos alone have 256 * 20 = 5120 connections, at 8 bytes each 40960 bytes, far more
// than one body may hold.
void tst_SystemConfigFile::largeListsTravelAsSeries()
{
    tcSystemConfig config;
    config.lioFunctions.emplace();
    for (uint16_t code = 1000; code < 1300; ++code)
        config.lioFunctions->push_back(
            {code, "Function with a long name " + std::to_string(code), 2, true});
    config.salvos.emplace();
    for (uint16_t number = 0; number < 256; ++number) {
        tcSalvo salvo;
        salvo.number = number;
        salvo.SetName("S" + std::to_string(number));
        for (uint32_t i = 0; i < 20; ++i)
            salvo.connections.push_back({0x01000000u + i, 0x02000000u + i, false});
        config.salvos->push_back(salvo);
    }
    // One association list with nothing in it. It must come back as one empty list and not vanish.
    config.assocLists.emplace(1);
    config.passcode.emplace();

    const tBytes file = EncodeSystemConfig(config, nullptr);
    const QList<int> ids = RecordIds(file);
    QVERIFY(ids.count(kMsgLioData) > 1);
    QVERIFY(ids.count(kMsgSalvoData) > 1);
    QCOMPARE(ids.count(kMsgAssocConnList), 1);
    // The passcode record is written after all the others.
    QCOMPARE(ids.last(), int(kMsgFrontPanelPassword));

    tcSystemConfig back;
    QCOMPARE(DecodeSystemConfig(file.data(), file.size(), back), teSystemConfigRead::kOk);
    QCOMPARE(back.lioFunctions->size(), size_t(300));
    // The last entry has code 1299, so finding its name at the end shows that the parts of the
    // series were joined in order.
    QCOMPARE(back.lioFunctions->back().name, std::string("Function with a long name 1299"));
    QCOMPARE(back.salvos->size(), size_t(256));
    QCOMPARE(back.salvos->back().connections.size(), size_t(20));
    QCOMPARE(back.assocLists->size(), size_t(1));
    QVERIFY(back.assocLists->front().empty());
}

void tst_SystemConfigFile::unsavableSalvosAreNamed()
{
    tcSystemConfig config;
    config.salvos.emplace(3);
    for (uint16_t number = 0; number < 3; ++number)
        std::next(config.salvos->begin(), number)->number = number;
    // With 129 connections this salvo cannot be saved. It is the middle one, so the salvos before
    // and after it must both survive.
    std::next(config.salvos->begin())->connections.resize(129);
    std::vector<uint16_t> leftOut;
    const tBytes file = EncodeSystemConfig(config, &leftOut);
    // The salvo is reported by its number, and the file is still written with the other two.
    QCOMPARE(leftOut, std::vector<uint16_t>{1});
    tcSystemConfig back;
    QCOMPARE(DecodeSystemConfig(file.data(), file.size(), back), teSystemConfigRead::kOk);
    QCOMPARE(back.salvos->size(), size_t(2));
}

QTEST_GUILESS_MAIN(tst_SystemConfigFile)
#include "tst_SystemConfigFile.moc"
