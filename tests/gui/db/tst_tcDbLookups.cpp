/*
 * Tests the controller's look-ups for single signals, such as name, width, connection, LIO, stream
 * and free number, plus the full signal item and the deletion of a signal's LIOs and streams. A
 * test inserts the rows it needs and asks the controller singleton, often also for a row that
 * isn't there, because the calls report a miss in different ways: a placeholder text, -1,
 * kNoSignal, a default port or false. The fixture is reset before a test function or data row
 * runs, so that one test's signals don't answer another's look-up.
 */
#include "gui/db/tcDbController.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeSigCapLookup.h"

#include <QtTest>

#include <vector>

using namespace DbTest;

namespace {

// The unit that owns the row and the remote unit are separate arguments, first and last. LIONum is
// 0 throughout, so rows of one signal differ in card, circuit or direction.
bool InsertLio(uint32_t unit, uint32_t id, uint32_t direction, uint32_t card, uint32_t circuit,
               uint32_t function, uint32_t remote)
{
    return InsertRow(QStringLiteral("LIOs"), {{"SquareId", DbU32(unit)},
                                              {"SigId", DbU32(id)},
                                              {"SigDir", DbU32(direction)},
                                              {"LIONum", 0},
                                              {"InUse", 1},
                                              {"Card", DbU32(card)},
                                              {"Circuit", DbU32(circuit)},
                                              {"Function", DbU32(function)},
                                              {"RemoteSquare", DbU32(remote)}});
}

// direction comes before id here, the other way round from InsertLio. idx tells the streams of one
// signal apart.
bool InsertStream(uint32_t direction, uint32_t id, int idx, int port, int payloadType)
{
    return InsertRow(QStringLiteral("Streams"),
                     StreamRow(direction, id, idx, {{"Port", port}, {"PayloadType", payloadType}}));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<uint32_t>)

class tst_tcDbLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void isSquareSignal_data();
    void isSquareSignal();
    void freeSigOffset_data();
    void freeSigOffset();
    void signalTexts_data();
    void signalTexts();
    void unknownSignalTexts();
    void connectedSignal();
    void lioLookups();
    void streamLookups();
    void transDstBySrc();
    void signalItemOfSource();
    void signalItemOfDestination();
    void signalItemMissingOrFailing();
    void widthName_data();
    void widthName();
    void deleteSignalLiosAndStreams();

private:
    tcDbFixture m_fixture;
};

void tst_tcDbLookups::isSquareSignal_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<bool>("expected");

    const uint32_t id = MakeSigId(4, 0, 0, 3);
    const uint32_t high = MakeSigId(kHighUnit, 0, 0, 3);
    QTest::newRow("own source") << 1u << 4u << id << true;
    QTest::newRow("other unit") << 1u << 5u << id << false;
    QTest::newRow("asked as destination") << 0u << 4u << id << false;
    QTest::newRow("unit above 511") << 1u << kHighUnit << high << true;
}

void tst_tcDbLookups::isSquareSignal()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, unit);
    QFETCH(uint32_t, id);
    QFETCH(bool, expected);

    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(4, 0, 0, 3))));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(kHighUnit, 0, 0, 3))));
    QCOMPARE(tcDbController::GetInstance().IsSquareSignal(direction, unit, id), expected);
}

// Cases for the lowest free number of a device type and set within unit 6. Numbers are given out
// from 1 to 510, and -1 says that none is free.
void tst_tcDbLookups::freeSigOffset_data()
{
    QTest::addColumn<std::vector<uint32_t>>("ids");
    QTest::addColumn<uint32_t>("kindCode");
    QTest::addColumn<int>("expected");

    auto numbers = [](uint32_t deviceType, uint32_t set, std::vector<uint32_t> list) {
        std::vector<uint32_t> ids;
        for (const uint32_t number : list) {
            ids.push_back(MakeSigId(6, deviceType, set, number));
        }
        return ids;
    };
    auto range = [](uint32_t first, uint32_t last) {
        std::vector<uint32_t> list;
        for (uint32_t number = first; number <= last; ++number) {
            list.push_back(number);
        }
        return list;
    };
    // Number 3 three times, with one part of the id changed in turn: set 2, device type 3, unit 7.
    // If one of them counted, the case that uses them would give 4 instead of 3.
    std::vector<uint32_t> others = numbers(0, 2, {3}); // same type, other set
    const std::vector<uint32_t> otherType = numbers(3, 1, {3});
    others.insert(others.end(), otherType.begin(), otherType.end());
    others.push_back(MakeSigId(7, 0, 1, 3)); // other unit
    // Built in a lambda called on the spot so that the list can be const. Number 0 is taken as
    // well as 1 and 2, and must not shift the result.
    const std::vector<uint32_t> withOthers = [&] {
        std::vector<uint32_t> ids = numbers(0, 1, {0, 1, 2});
        ids.insert(ids.end(), others.begin(), others.end());
        return ids;
    }();

    QTest::newRow("empty unit") << std::vector<uint32_t>{} << 0u << 1;
    // A gap is filled before the taken numbers are extended: the answer is 3, not 5.
    QTest::newRow("gap at 3") << numbers(0, 1, {1, 2, 4}) << 0u << 3;
    QTest::newRow("gap at 1") << numbers(0, 1, {2, 3}) << 0u << 1;
    QTest::newRow("others and number 0 do not count") << withOthers << 0u << 3;
    // 510 is the last number given out: with 1 to 509 taken the answer is 510, and with 510 taken
    // too it is -1, although 511 is unused.
    QTest::newRow("1 to 510 taken") << numbers(0, 1, range(1, 510)) << 0u << -1;
    QTest::newRow("1 to 511 taken") << numbers(0, 1, range(1, 511)) << 0u << -1;
    QTest::newRow("1 to 509 taken") << numbers(0, 1, range(1, 509)) << 0u << 510;
    // These ids have device type 2 while the call asks for type 0, set 1. Without the override
    // that set would be empty and the answer 1; with it 1 and 2 are taken and the answer is 3.
    QTest::newRow("kind 0xFFFE searches PC driver set 1") << numbers(2, 1, {1, 2}) << 0xFFFEu << 3;
}

void tst_tcDbLookups::freeSigOffset()
{
    QFETCH(std::vector<uint32_t>, ids);
    QFETCH(uint32_t, kindCode);
    QFETCH(int, expected);

    tcDbController& db = tcDbController::GetInstance();
    // One transaction spares a commit per row, with up to 511 rows to insert.
    QVERIFY(db.SystemDb().transaction());
    for (const uint32_t id : ids) {
        QVERIFY(InsertRow(kDestinations, SignalRow(id)));
    }
    QVERIFY(db.SystemDb().commit());
    // Asked for Trell set 1; kind 0xFFFE overrides both.
    QCOMPARE(db.GetFreeSigOffset(kDbDirDestination, 6, kindCode, 0, 1), expected);
}

void tst_tcDbLookups::signalTexts_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");

    QTest::newRow("plain source") << 1u << MakeSigId(2, 0, 0, 1) << "Mic 1"
                                  << "Studio";
    // Quotes would end a string literal early if the text were pasted into the statement.
    QTest::newRow("quotes") << 0u << MakeSigId(2, 0, 0, 2) << "O'Neil\"s"
                            << "it's";
    // QString::arg would replace these markers if it ran over the text again, so the name must
    // come back unchanged.
    QTest::newRow("markers") << 1u << MakeSigId(2, 0, 0, 3) << "%1%2"
                             << "%3 %9";
    // Has to be stored and read as plain text; the row count at the end of the test shows that the
    // table is still there.
    QTest::newRow("statement text") << 0u << MakeSigId(2, 0, 0, 4) << "a';DROP TABLE SignalsDest;--"
                                    << "x; DELETE";
    QTest::newRow("unit above 511") << 1u << MakeSigId(kHighUnit, 4, 2, 9) << "Far"
                                    << "Away";
}

void tst_tcDbLookups::signalTexts()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, id);
    QFETCH(QString, name);
    QFETCH(QString, location);

    const QString table = direction == 1 ? kSources : kDestinations;
    QVERIFY(
        InsertRow(table, SignalRow(id, {{"Name", name}, {"Location", location}, {"Width", 8}})));
    tcDbController& db = tcDbController::GetInstance();
    QCOMPARE(db.GetSignalName(direction, id), name);
    QCOMPARE(db.GetSignalLocation(direction, id), location);
    QCOMPARE(db.GetSignalWidth(direction, id), 8);
    // The other direction has no such row.
    QCOMPARE(db.GetSignalName(1 - direction, id), QStringLiteral("<unknown>"));
    QCOMPARE(RowCount(table), 1);
}

// A miss gives the same answer for the no-signal id and for an id without a row: the placeholder
// text for name and location, -1 for the width.
void tst_tcDbLookups::unknownSignalTexts()
{
    tcDbController& db = tcDbController::GetInstance();
    // A row keyed 0xFFFF must not be found: "no signal" never reaches the table.
    QVERIFY(InsertRow(kSources, SignalRow(kNoSignal, {{"Name", "None"}})));
    QCOMPARE(db.GetSignalName(1, kNoSignal), QStringLiteral("<unknown>"));
    QCOMPARE(db.GetSignalLocation(1, kNoSignal), QStringLiteral("<unknown>"));
    QCOMPARE(db.GetSignalWidth(1, kNoSignal), -1);
    QCOMPARE(db.GetSignalName(1, 0x1234), QStringLiteral("<unknown>"));
    QCOMPARE(db.GetSignalLocation(0, 0x1234), QStringLiteral("<unknown>"));
    QCOMPARE(db.GetSignalWidth(0, 0x1234), -1);
}

// GetConnectedSignal works both ways: for a source it finds a destination fed by it, for a
// destination the source that feeds it. Results are compared as int64_t, so -1 for no connection
// lies outside the range of the uint32_t ids.
void tst_tcDbLookups::connectedSignal()
{
    const uint32_t source = MakeSigId(kHighUnit, 0, 0, 1);
    const uint32_t translatorFed = MakeSigId(3, 0, 0, 2);
    const uint32_t dst = MakeSigId(3, 0, 0, 1);
    const uint32_t translator = MakeSigId(3, kSigDevTranslator, 0, 1);
    const uint32_t free = MakeSigId(3, 0, 0, 3);
    QVERIFY(InsertRow(kDestinations, SignalRow(translator, {{"SrcId", DbU32(translatorFed)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(dst, {{"SrcId", DbU32(source)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(free, {{"SrcId", DbU32(kNoSignal)}})));

    tcDbController& db = tcDbController::GetInstance();
    QCOMPARE(db.GetConnectedSignal(1, source), int64_t(dst));
    // The one destination fed by this source is a translator, which doesn't count as a connection.
    QCOMPARE(db.GetConnectedSignal(1, translatorFed), int64_t(-1));
    QCOMPARE(db.GetConnectedSignal(0, dst), int64_t(source));
    QCOMPARE(db.GetConnectedSignal(0, free), int64_t(-1));
    QCOMPARE(db.GetConnectedSignal(0, 0x999), int64_t(-1));
}

// Both rows belong to the same id and differ in direction, circuit, function and remote unit.
// GetLioSigId takes the remote unit first, then card and circuit; GetLioFunction takes it last.
void tst_tcDbLookups::lioLookups()
{
    const uint32_t id = MakeSigId(kHighUnit, 0, 0, 5);
    QVERIFY(InsertLio(kHighUnit, id, 1, 2, 7, 1200, 4));
    QVERIFY(InsertLio(kHighUnit, id, 0, 2, 8, 33, kHighUnit));

    tcDbController& db = tcDbController::GetInstance();
    QCOMPARE(db.GetLioSigId(4, 2, 7), int64_t(id));
    QCOMPARE(db.GetLioSigId(kHighUnit, 2, 8), int64_t(id));
    // Unit 4 and circuit 8 both occur, but in different rows, so nothing matches.
    QCOMPARE(db.GetLioSigId(4, 2, 8), int64_t(-1));
    QCOMPARE(db.GetLioFunction(id, 1, 2, 7, 4), 1200);
    QCOMPARE(db.GetLioFunction(id, 0, 2, 8, kHighUnit), 33);
    QCOMPARE(db.GetLioFunction(id, 0, 2, 7, 4), -1);
}

void tst_tcDbLookups::streamLookups()
{
    const uint32_t id = MakeSigId(kHighUnit, kSigDevAes67, 1, 2);
    QVERIFY(InsertStream(1, id, 0, 5004, 97));
    QVERIFY(InsertStream(1, id, 1, 5006, 98));

    tcDbController& db = tcDbController::GetInstance();
    // With two streams stored, the one with index 0 answers.
    QCOMPARE(db.GetStreamPort(1, id), 5004);
    QCOMPARE(db.GetStreamPayloadType(1, id), 97);
    // Without a stream row the calls give default values, 50100 and 100, not -1.
    QCOMPARE(db.GetStreamPort(0, id), 50100);
    QCOMPARE(db.GetStreamPayloadType(0, id), 100);
}

// A miss is reported as kNoSignal here, not as -1 as in GetConnectedSignal and GetLioSigId.
void tst_tcDbLookups::transDstBySrc()
{
    const uint32_t source = MakeSigId(kHighUnit, 0, 0, 1);
    const uint32_t translator = MakeSigId(2, kSigDevTranslator, 1, 4);
    QVERIFY(InsertRow(kTranslators, TranslatorRow(translator, source)));

    tcDbController& db = tcDbController::GetInstance();
    QCOMPARE(db.GetTransDstBySrc(source), translator);
    QCOMPARE(db.GetTransDstBySrc(source + 1), kNoSignal);
}

void tst_tcDbLookups::signalItemOfSource()
{
    const uint32_t id = MakeSigId(kHighUnit, 0, 0, 7);
    const QByteArray nmos(16, '\x5a');
    QVERIFY(InsertRow(kSources, SignalRow(id, {{"Name", "Mic'%1"},
                                               {"Location", "Booth;"},
                                               {"Hint", "hint \"x\""},
                                               {"Alias", 1},
                                               {"AliasBase", DbU32(id)},
                                               {"Width", 1},
                                               {"NmosUuid", nmos},
                                               {"DstLIOCtrl", DbU32(0x00C00009)},
                                               {"AESDetect", 1},
                                               {"GainType", 0x103}})));

    tcSigDbRec item;
    QVERIFY(tcDbController::GetInstance().GetDBSignalItem(1, id, item));
    QCOMPARE(item.id, id);
    QCOMPARE(item.direction, 1u);
    QCOMPARE(item.name, QStringLiteral("Mic'%1"));
    QCOMPARE(item.location, QStringLiteral("Booth;"));
    QCOMPARE(item.hint, QStringLiteral("hint \"x\""));
    QVERIFY(item.alias);
    QCOMPARE(item.aliasBase, id);
    QCOMPARE(item.width, 1u);
    QCOMPARE(item.nmosId, nmos);
    QCOMPARE(item.lioControlDst, 0x00C00009u);
    QVERIFY(item.aesDetect);
    // The row holds 0x103, which is 259; the uint8_t field keeps the low byte, 259 - 256 = 3.
    QCOMPARE(item.gainType, uint8_t(3));
    // Destination fields keep their defaults.
    QCOMPARE(item.connectedSource, tcSigDbRec::kNoRow);
    QVERIFY(!item.locked);
}

void tst_tcDbLookups::signalItemOfDestination()
{
    const uint32_t id = MakeSigId(3, 0, 2, 1);
    QVERIFY(InsertRow(kDestinations, SignalRow(id, {{"Name", "Spk"},
                                                    {"SrcId", DbU32(MakeSigId(kHighUnit, 0, 0, 1))},
                                                    {"Locked", 1},
                                                    {"Silence", 1},
                                                    {"GainType", 2}})));

    tcSigDbRec item;
    QVERIFY(tcDbController::GetInstance().GetDBSignalItem(0, id, item));
    QCOMPARE(item.direction, 0u);
    QCOMPARE(item.connectedSource, MakeSigId(kHighUnit, 0, 0, 1));
    QVERIFY(item.locked);
    QCOMPARE(item.silence, 1u);
    QCOMPARE(item.gainType, uint8_t(2));
    QVERIFY(item.nmosId.isEmpty());
    QCOMPARE(item.lioControlDst, 0xFFFFu);
}

// Tells an absent row from a failing query: both return false and leave the item as it was, but
// the failure alone writes a message.
void tst_tcDbLookups::signalItemMissingOrFailing()
{
    tcDbController& db = tcDbController::GetInstance();
    tcSigDbRec item;
    item.name = QStringLiteral("kept");
    tcDebugCapture capture;
    QVERIFY(!db.GetDBSignalItem(1, 0x42, item));
    QCOMPARE(capture.Take(), QStringList());

    const tcHiddenTable hidden(kSources);
    QVERIFY(hidden.IsHidden());
    QVERIFY(!db.GetDBSignalItem(1, 0x00C0002A, item));
    QCOMPARE(capture.Take(),
             QStringList("Error: GetDBSignalItem: Unable to get signal 00C0002A [failed to "
                         "execute]!"));
    QCOMPARE(item.name, QStringLiteral("kept"));
    QCOMPARE(item.id, tcSigDbRec::kNoRow);
    // Look-ups fall back silently.
    QCOMPARE(db.GetSignalName(1, 0x2A), QStringLiteral("<unknown>"));
    // An empty table would give 1, so -1 shows that a failed read is not taken for no numbers in
    // use.
    QCOMPARE(db.GetFreeSigOffset(1, 3, 0, 0, 0), -1);
    QCOMPARE(capture.Take(), QStringList());
}

// The cases for width 1 vary one thing at a time: as a source, in another unit or in set 1 the
// signal is Mono, and MonoSum comes up for the destination of the feature unit in set 0.
void tst_tcDbLookups::widthName_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<QString>("expected");

    const uint32_t featured = MakeSigId(tcFeatureLookup::kFeatureUnit, 0, 0, 1);
    QTest::newRow("LIO") << 1u << featured << 0u << "LIO Only";
    QTest::newRow("mono source") << 1u << featured << 1u << "Mono";
    QTest::newRow("mono destination with feature") << 0u << featured << 1u << "MonoSum";
    QTest::newRow("mono destination without feature")
        << 0u << MakeSigId(8, 0, 0, 1) << 1u << "Mono";
    QTest::newRow("mono destination other set")
        << 0u << MakeSigId(tcFeatureLookup::kFeatureUnit, 0, 1, 1) << 1u << "Mono";
    QTest::newRow("stereo") << 0u << featured << 2u << "Stereo";
    QTest::newRow("surround") << 1u << featured << 8u << "Surround 5.1";
    QTest::newRow("three channels") << 1u << featured << 3u << "<unknown>";
}

void tst_tcDbLookups::widthName()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, id);
    QFETCH(uint32_t, width);
    QFETCH(QString, expected);

    // Not used by name: it is created for the effect it has while GetWidthName runs, so it must
    // stay in scope.
    const tcFeatureLookup lookup;
    tcSigDbRec item;
    item.direction = direction;
    item.id = id;
    item.width = width;
    QCOMPARE(tcDbController::GetWidthName(item), expected);
}

// Both deletes take id before direction, unlike the look-ups that take direction first. The rows
// include the same id in the other direction and another id in the same direction, and neither may
// go.
void tst_tcDbLookups::deleteSignalLiosAndStreams()
{
    const uint32_t id = MakeSigId(kHighUnit, 0, 0, 5);
    const uint32_t other = MakeSigId(kHighUnit, 0, 0, 6);
    QVERIFY(InsertLio(kHighUnit, id, 1, 2, 7, 1, 0));
    QVERIFY(InsertLio(kHighUnit, id, 1, 2, 8, 1, 0));
    QVERIFY(InsertLio(kHighUnit, id, 0, 2, 9, 1, 0));
    QVERIFY(InsertLio(kHighUnit, other, 1, 2, 10, 1, 0));
    QVERIFY(InsertStream(1, id, 0, 1, 1));
    QVERIFY(InsertStream(1, id, 1, 1, 1));
    QVERIFY(InsertStream(0, id, 0, 1, 1));
    QVERIFY(InsertStream(1, other, 0, 1, 1));

    tcDbController& db = tcDbController::GetInstance();
    db.DeleteSignalLios(id, 1);
    db.DeleteSignalStreams(id, 1);
    QCOMPARE(RowCount("LIOs", "SigId=? AND SigDir=1", {DbU32(id)}), 0);
    QCOMPARE(RowCount("Streams", "SigId=? AND SigDir=1", {DbU32(id)}), 0);
    // Of four rows two are left: direction 0 of the same id, and the other id.
    QCOMPARE(RowCount("LIOs"), 2);
    QCOMPARE(RowCount("Streams"), 2);
}

QTEST_GUILESS_MAIN(tst_tcDbLookups)
#include "tst_tcDbLookups.moc"
