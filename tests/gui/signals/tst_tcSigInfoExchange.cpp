#include "gui/signals/tcSigInfoExchange.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "gui/signals/tcSigUserInfo.h"
#include "tests/support/DbTestFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr uint8_t kSrc = tcSigInfoCsvRec::kSrc;
constexpr uint8_t kDst = tcSigInfoCsvRec::kDst;
const uint32_t kMic = MakeSigId(5, kSigDevTrell, 0, 2);
const uint32_t kSpeaker = MakeSigId(5, kSigDevTrell, 0, 1);
const uint32_t kLobby = MakeSigId(DbTest::kHighUnit, kSigDevBridge, 1, 4);

QString Dotted(uint32_t id)
{
    return QString::fromStdString(SigIdToDotted(id));
}

template <class tSignal>
bool AddSignal(uint8_t type, uint32_t id, const char* name, const char* location)
{
    tSignal record;
    record.id = id;
    record.width = 2;
    record.SetName(name);
    record.SetLocation(location);
    DbTest::UseLio(record, 0, 17);
    return DbTest::Db().AddSignal(type, record);
}

tcSigInfoCsvRec Rec(uint8_t type, uint32_t id, const QString& name, const QString& location,
                    const QString& userInfo = QString())
{
    tcSigInfoCsvRec record;
    record.type = type;
    record.id = id;
    record.name = name;
    record.location = location;
    record.userInfo = userInfo;
    return record;
}

// "<SRC|DST> <dotted id> <name>/<location>".
QString Text(uint8_t type, uint32_t id, const QString& name, const QString& location)
{
    return QStringLiteral("%1 %2 %3/%4")
        .arg(type == kSrc ? "SRC" : "DST", Dotted(id), name, location);
}

} // namespace

// The signal info taken out of and put back into the system database and the user information:
// the order of an export, what an import writes, stores and sends, with names cut to what a
// signal holds before they are compared, and what it reports.
class tst_tcSigInfoExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();

    void exportOrderAndUserInfo();
    void importOneRecord_data();
    void importOneRecord();
    void fileReadsBackThroughTheImport();
    void writeKeepsTheRestOfTheSignal();
    void notFoundAreCountedAndListedDotted();
    void refusedWriteIsNotSent();
    void withoutUserInfo();

private:
    tcSigInfoImportResult Import(const std::vector<tcSigInfoCsvRec>& records)
    {
        return tcSigInfoExchange(DbTest::Db(), m_info.get())
            .Import(records, [this](const tcSignal& signal, uint8_t type) {
                m_sent << Text(type, signal.id, QString::fromStdString(signal.GetName()),
                               QString::fromStdString(signal.GetLocation()));
            });
    }
    QString InDb(uint8_t type, uint32_t id) const
    {
        return QStringLiteral("%1/%2").arg(DbTest::Db().GetSignalName(type, id),
                                           DbTest::Db().GetSignalLocation(type, id));
    }

    tcDbFixture m_fixture;
    std::unique_ptr<tcSigUserInfo> m_info;
    QStringList m_sent;
};

// Destination "Speaker1"/"Hall" and source "Mic"/"Stage" of unit 5, each with a logic circuit; the
// source has a note of two lines.
void tst_tcSigInfoExchange::init()
{
    m_fixture.Reset();
    m_info = std::make_unique<tcSigUserInfo>();
    m_sent.clear();
    QVERIFY(AddSignal<tcDstSignal>(kDst, kSpeaker, "Speaker1", "Hall"));
    QVERIFY(AddSignal<tcSrcSignal>(kSrc, kMic, "Mic", "Stage"));
    m_info->SetSrcInfo(kMic, "old\nnote");
}

// Destinations before sources, each by ascending id whatever order they were added in (the high
// unit's ids have bit 31 set), and the stored "<br>" as a real line break.
void tst_tcSigInfoExchange::exportOrderAndUserInfo()
{
    const uint32_t desk = MakeSigId(4, kSigDevTrell, 0, 9);
    QVERIFY(AddSignal<tcDstSignal>(kDst, kLobby, "Lobby", "Foyer"));
    QVERIFY(AddSignal<tcDstSignal>(kDst, desk, "Desk", "Ctrl"));
    QVERIFY(AddSignal<tcSrcSignal>(kSrc, kLobby, "Door", "Foyer"));
    QVERIFY(AddSignal<tcSrcSignal>(kSrc, desk, "Talk", "Ctrl"));
    m_info->SetDstInfo(kLobby, "line 1\nline 2\n");

    const tcSigInfoCsv list = tcSigInfoExchange(DbTest::Db(), m_info.get()).BuildExport();
    QStringList rows;
    for (const tcSigInfoCsvRec& record : list.Records()) {
        rows << Text(record.type, record.id, record.name.toQString(), record.location.toQString()) +
                    '|' + record.userInfo.toQString();
    }
    QCOMPARE(rows, (QStringList{
                       Text(kDst, desk, "Desk", "Ctrl") + '|',
                       Text(kDst, kSpeaker, "Speaker1", "Hall") + '|',
                       Text(kDst, kLobby, "Lobby", "Foyer") + "|line 1\nline 2\n",
                       Text(kSrc, desk, "Talk", "Ctrl") + '|',
                       Text(kSrc, kMic, "Mic", "Stage") + "|old\nnote",
                       Text(kSrc, kLobby, "Door", "Foyer") + '|',
                   }));
}

void tst_tcSigInfoExchange::importOneRecord_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("userInfo");
    // What the unit is sent ("" nothing), what the database and the user information then hold.
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("storedInfo");

    QTest::newRow("source unchanged") << int(kSrc) << "Mic"
                                      << "Stage"
                                      << "old\nnote" << QString() << "Mic/Stage"
                                      << "old<br>note";
    QTest::newRow("source renamed")
        << int(kSrc) << "Mic 2"
        << "Stage"
        << "old\nnote" << Text(kSrc, kMic, "Mic 2", "Stage") << "Mic 2/Stage"
        << "old<br>note";
    QTest::newRow("destination moved")
        << int(kDst) << "Speaker1"
        << "Foyer" << QString() << Text(kDst, kSpeaker, "Speaker1", "Foyer") << "Speaker1/Foyer"
        << QString();
    QTest::newRow("user info alone is stored, not sent") << int(kSrc) << "Mic"
                                                         << "Stage"
                                                         << "new\ntext" << QString() << "Mic/Stage"
                                                         << "new<br>text";
    QTest::newRow("name of 8 characters")
        << int(kDst) << "Speaker2"
        << "Hall" << QString() << Text(kDst, kSpeaker, "Speaker2", "Hall") << "Speaker2/Hall"
        << QString();
    QTest::newRow("name of 9 characters, first 8 the same")
        << int(kDst) << "Speaker1X"
        << "Hall" << QString() << QString() << "Speaker1/Hall" << QString();
    QTest::newRow("name of 9 characters")
        << int(kDst) << "Speaker2X"
        << "Hall" << QString() << Text(kDst, kSpeaker, "Speaker2", "Hall") << "Speaker2/Hall"
        << QString();
    QTest::newRow("location of 9 characters")
        << int(kSrc) << "Mic"
        << "StageLeft"
        << "old\nnote" << Text(kSrc, kMic, "Mic", "StageLef") << "Mic/StageLef"
        << "old<br>note";
    QTest::newRow("control character")
        << int(kSrc) << "Mic\t1"
        << "Stage"
        << "old\nnote" << Text(kSrc, kMic, "Mic_1", "Stage") << "Mic_1/Stage"
        << "old<br>note";
}

// One record of a signal that exists: it counts as restored whatever changed; a changed name or
// location is written and sent, a changed user information only stored.
void tst_tcSigInfoExchange::importOneRecord()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, userInfo);
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    QFETCH(QString, storedInfo);

    const uint32_t id = type == kSrc ? kMic : kSpeaker;
    const tcSigInfoImportResult result = Import({Rec(uint8_t(type), id, name, location, userInfo)});

    QCOMPARE(m_sent, sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(InDb(uint8_t(type), id), stored);
    QCOMPARE((type == kSrc ? m_info->GetSrcInfo(id) : m_info->GetDstInfo(id)).toQString(),
             storedInfo);
    QCOMPARE(result.sourcesRestored, type == kSrc ? 1 : 0);
    QCOMPARE(result.destinationsRestored, type == kDst ? 1 : 0);
    QCOMPARE(result.sourcesNotFound + result.destinationsNotFound, 0);
}

// Names, locations and user information that start with a formula sign or with "'" leave through
// the file marked and come back through the import as they were: nothing is written or sent.
void tst_tcSigInfoExchange::fileReadsBackThroughTheImport()
{
    const uint32_t desk = MakeSigId(4, kSigDevTrell, 0, 9);
    QVERIFY(AddSignal<tcDstSignal>(kDst, desk, "=cmd", "-6.0"));
    QVERIFY(AddSignal<tcSrcSignal>(kSrc, desk, "-foo", "'loc"));
    m_info->SetDstInfo(desk, "=HYPERLINK(\"x\")");
    m_info->SetSrcInfo(desk, "'note\n-more");
    m_info->SetDstInfo(kSpeaker, "-1e3");
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("signals.csv")));
    QCOMPARE(tcSigInfoExchange(DbTest::Db(), m_info.get()).BuildExport().Save(path), 0);
    QFile file(QFile::decodeName(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.contains("DST,4.0.0.9,'=cmd,-6.0,\"'=HYPERLINK(\"\"x\"\")\"\n"),
             written.constData());
    QVERIFY(written.contains("DST,5.0.0.1,Speaker1,Hall,\"-1e3\"\n"));
    QVERIFY(written.contains("SRC,4.0.0.9,'-foo,''loc,\"''note\n-more\"\n"));

    tcSigInfoCsv reread;
    QCOMPARE(reread.Load(path), 0);
    const tcSigInfoImportResult result = Import(reread.Records());
    QCOMPARE(result.sourcesRestored, 2);
    QCOMPARE(result.destinationsRestored, 2);
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(InDb(kDst, desk), QStringLiteral("=cmd/-6.0"));
    QCOMPARE(InDb(kSrc, desk), QStringLiteral("-foo/'loc"));
    QCOMPARE(m_info->GetDstInfo(desk).toQString(), QStringLiteral("=HYPERLINK(\"x\")"));
    QCOMPARE(m_info->GetSrcInfo(desk).toQString(), QStringLiteral("'note<br>-more"));
    QCOMPARE(m_info->GetDstInfo(kSpeaker).toQString(), QStringLiteral("-1e3"));
}

// A renamed signal is written whole: its circuit, width and connection stay.
void tst_tcSigInfoExchange::writeKeepsTheRestOfTheSignal()
{
    QVERIFY(DbTest::Db().DstStatusUpdate(kSpeaker, kMic, 1, 0));
    static_cast<void>(Import({Rec(kDst, kSpeaker, "Monitor", "Hall")}));
    QCOMPARE(m_sent.size(), 1);

    tcDstSignal speaker;
    QVERIFY(DbTest::Db().GetSignal(kDst, kSpeaker, speaker));
    QCOMPARE(QString::fromStdString(speaker.GetName()), QStringLiteral("Monitor"));
    QCOMPARE(int(speaker.width), 2);
    QCOMPARE(int(speaker.lio[0].inUse), 1);
    QCOMPARE(int(speaker.lio[0].circuit), 17);
    QCOMPARE(speaker.connectedSource, kMic);
    QVERIFY(speaker.locked);
}

// Ids the database lacks in the record's direction are counted and listed dotted, in file order;
// the records around them are still applied.
void tst_tcSigInfoExchange::notFoundAreCountedAndListedDotted()
{
    const uint32_t stray = MakeSigId(9, kSigDevTrell, 0, 3);
    const tcSigInfoImportResult result = Import({
        Rec(kSrc, stray, "Gone", "X"),
        Rec(kDst, kLobby, "Gone", "X"),
        Rec(kDst, kSpeaker, "Monitor", "Hall"),
        Rec(kDst, kMic, "Mic", "Stage"),
        Rec(kSrc, kMic, "Mic", "Stage", "old\nnote"),
    });

    QCOMPARE(result.sourcesRestored, 1);
    QCOMPARE(result.destinationsRestored, 1);
    QCOMPARE(result.sourcesNotFound, 1);
    QCOMPARE(result.destinationsNotFound, 2);
    QCOMPARE(result.sourcesNotFoundText, QStringLiteral("9.0.0.3\r\n"));
    QCOMPARE(result.destinationsNotFoundText, QStringLiteral("700.5.1.04\r\n5.0.0.2\r\n"));
    QCOMPARE(m_sent, QStringList{Text(kDst, kSpeaker, "Monitor", "Hall")});
}

// A signal the database refuses to write keeps its row and is not sent, but counts as restored and
// its user information is stored; the next record is applied.
void tst_tcSigInfoExchange::refusedWriteIsNotSent()
{
    QVERIFY(DbTest::RefuseInserts(DbTest::kSources, "NEW.Name = 'Refused'"));
    QTest::ignoreMessage(QtWarningMsg, "tcDbController::AddSignal Unable to insert record.");
    const tcSigInfoImportResult result = Import({
        Rec(kSrc, kMic, "Refused", "Stage", "kept"),
        Rec(kDst, kSpeaker, "Monitor", "Hall"),
    });

    QCOMPARE(m_sent, QStringList{Text(kDst, kSpeaker, "Monitor", "Hall")});
    QCOMPARE(InDb(kSrc, kMic), QStringLiteral("Mic/Stage"));
    QCOMPARE(m_info->GetSrcInfo(kMic).toQString(), QStringLiteral("kept"));
    QCOMPARE(result.sourcesRestored, 1);
    QCOMPARE(InDb(kDst, kSpeaker), QStringLiteral("Monitor/Hall"));
}

// A program without user information still exports and imports names and locations.
void tst_tcSigInfoExchange::withoutUserInfo()
{
    const tcSigInfoExchange exchange(DbTest::Db(), nullptr);
    const tcSigInfoCsv list = exchange.BuildExport();
    QCOMPARE(int(list.Records().size()), 2);
    for (const tcSigInfoCsvRec& record : list.Records())
        QCOMPARE(record.userInfo.toQString(), QString());

    int sent = 0;
    const tcSigInfoImportResult result =
        exchange.Import({Rec(kSrc, kMic, "Mic 2", "Stage", "ignored")},
                        [&sent](const tcSignal&, uint8_t) { ++sent; });
    QCOMPARE(sent, 1);
    QCOMPARE(result.sourcesRestored, 1);
    QCOMPARE(InDb(kSrc, kMic), QStringLiteral("Mic 2/Stage"));
}

QTEST_GUILESS_MAIN(tst_tcSigInfoExchange)
#include "tst_tcSigInfoExchange.moc"
