// The configuration page's signal info buttons over a hub linked to two emulated units: what the
// operator is asked and told, the exported file as Python's csv module reads it, and what the
// units receive when an edited export is imported.
#include "gui/settings/tcSigInfoActions.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/platform/PlainFile.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/signals/tcSigInfoCsv.h"
#include "gui/signals/tcSigUserInfo.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/ReceivedSignalLists.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPrefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnitA = 5;
constexpr int kUnitB = 6;
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
const QString kRestored =
    QStringLiteral("Signal Info Restore Complete.\r\n%1 Sources and %2 Destinations restored.\r\n");

uint32_t Sig(int unit, uint32_t number)
{
    return MakeSigId(uint32_t(unit), kSigDevTrell, 0, number);
}

tcEmulatedTrellConfig TwoOfEach(int unit)
{
    tcEmulatedTrellConfig config;
    config.unitId = uint16_t(unit);
    config.sourceCount = 2;
    config.destinationCount = 2;
    return config;
}

} // namespace

class tst_tcSigInfoActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_hub.Open()); }
    void cleanupTestCase() { m_hub.Close(); }
    void init();
    void cleanup();

    void exportIsReadByPython();
    void exportNotWritten_data();
    void exportNotWritten();
    void importOneNameSendsOneMessage();
    void importReport_data();
    void importReport();
    void importFileSizeLimit_data();
    void importFileSizeLimit();
    void importRefusesAFifo();

private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // Sends a source of each unit through the senders and waits until both units have it: frames
    // of a link arrive in order, so whatever was sent before is in the units' logs then.
    bool SendMarkers()
    {
        for (const int unit : {kUnitA, kUnitB}) {
            tcSrcSignal marker;
            if (!DbTest::Db().GetSignal(1, Sig(unit, 1), marker))
                return false;
            m_hub.m_hub->Senders().slot_send_tcp_signal(&marker, 1);
            if (!m_hub.m_emulator->WaitForMessage(unit, kMsgSrcSignalList, tcHubFixture::kWaitMs))
                return false;
        }
        return true;
    }

    tcHubFixture m_hub;
    tcTestPrefs m_prefs;
    // A fresh one for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tcSigUserInfo> m_info;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<QWidget> m_page;
    std::unique_ptr<tcSigInfoActions> m_actions;
};

// Units 5 and 6 with sources "In 1", "In 2" and destinations "Out 1", "Out 2", all at "Studio",
// known to the database through the hub; the actions' sends wired to the hub as the main window
// wires the page's.
void tst_tcSigInfoActions::init()
{
    m_hub.Reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_info = std::make_unique<tcSigUserInfo>();
    m_hub.m_db.m_app.m_prefs = &m_prefs.Prefs();
    m_asker = std::make_unique<tcScriptedAsker>();
    QVERIFY(m_hub.StartUnit(TwoOfEach(kUnitA)));
    QVERIFY(m_hub.StartUnit(TwoOfEach(kUnitB)));
    QVERIFY(tcHubFixture::WaitFor([] {
        return DbTest::Db().GetTotalNumSignals(0) == 4 && DbTest::Db().GetTotalNumSignals(1) == 4;
    }));
    m_hub.m_emulator->ClearReceived(kUnitA);
    m_hub.m_emulator->ClearReceived(kUnitB);

    tcPageContext context{*m_hub.m_hub, DbTest::Db(), m_hub.m_db.m_app, m_hub.m_hub->SystemState()};
    context.prefs = &m_prefs.Prefs();
    context.userInfo = m_info.get();
    context.hub = m_hub.m_hub.get();
    context.senders = &m_hub.m_hub->Senders();
    m_page = std::make_unique<QWidget>();
    m_actions = std::make_unique<tcSigInfoActions>(context, m_page.get());
    connect(m_actions.get(), &tcSigInfoActions::sig_send_tcp_signal, context.senders,
            &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
}

void tst_tcSigInfoActions::cleanup()
{
    m_actions.reset();
    m_page.reset();
    m_asker.reset();
    m_hub.Stop();
    m_hub.m_db.m_app.m_prefs = nullptr;
}

// The file chosen in the data folder, destinations first, each group by id, user information
// with its real line breaks, quotes and commas; success says nothing.
void tst_tcSigInfoActions::exportIsReadByPython()
{
    m_info->SetDstInfo(Sig(kUnitB, 1), "two\nlines, \"quoted\"");
    m_info->SetSrcInfo(Sig(kUnitA, 2), "mic stand");
    m_asker->m_files = QStringList{Path("signals.csv")};
    m_actions->Export();

    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Save As..."});
    QCOMPARE(m_asker->m_fileFolders, QStringList{m_prefs.Prefs().GetDataFolder()});
    QCOMPARE(m_asker->m_fileFilters, QStringList{kCsvFilter});
    QCOMPARE(m_asker->BoxTexts(), QStringList());

    QList<QStringList> rows;
    const QString failure = ReadCsvByPython(Path("signals.csv"), rows);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QList<QStringList> expected = {
        {"Type", "SignalID", "Name", "Location", "User Info"},
        {"DST", "5.0.0.1", "Out 1", "Studio", ""},
        {"DST", "5.0.0.2", "Out 2", "Studio", ""},
        {"DST", "6.0.0.1", "Out 1", "Studio", "two\nlines, \"quoted\""},
        {"DST", "6.0.0.2", "Out 2", "Studio", ""},
        {"SRC", "5.0.0.1", "In 1", "Studio", ""},
        {"SRC", "5.0.0.2", "In 2", "Studio", "mic stand"},
        {"SRC", "6.0.0.1", "In 1", "Studio", ""},
        {"SRC", "6.0.0.2", "In 2", "Studio", ""},
    };
    QCOMPARE(rows, expected);
}

void tst_tcSigInfoActions::exportNotWritten_data()
{
    QTest::addColumn<QString>("file");
    // A FIFO without a reader made under that name first.
    QTest::addColumn<bool>("fifo");
    // The box, %1 the path chosen; empty for none.
    QTest::addColumn<QString>("box");
    QTest::newRow("chooser cancelled") << QString() << false << QString();
    QTest::newRow("folder missing")
        << "missing/signals.csv" << false << "Writing signal info file failed.\n\n%1";
    QTest::newRow("FIFO, refused at once and left in place")
        << "fifo.csv" << true << NotPlainSaveText(QStringLiteral("%1"));
}

// A cancelled chooser does nothing; a file that cannot be written, or is not a plain file, is told.
void tst_tcSigInfoActions::exportNotWritten()
{
    QFETCH(QString, file);
    QFETCH(bool, fifo);
    QFETCH(QString, box);

    const QString path = file.isEmpty() ? QString() : Path(file);
    std::unique_ptr<tcWriterlessFifo> target;
    if (fifo) {
        target = std::make_unique<tcWriterlessFifo>(path);
        QVERIFY(target->IsMade());
    } else if (!file.isEmpty()) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: "));
    }
    m_asker->m_files = QStringList{path};
    m_actions->Export();

    QCOMPARE(m_asker->BoxTexts(), box.isEmpty() ? QStringList() : QStringList{box.arg(path)});
    if (!box.isEmpty()) {
        QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Signal Info Export"));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             fifo ? QStringList{file} : QStringList());
    if (fifo) {
        QVERIFY(target->IsInPlace());
        QVERIFY(!target->Released());
    }
}

// The export read back with one destination renamed: the owning unit alone is sent one message 3
// with the new name, and every signal counts as restored.
void tst_tcSigInfoActions::importOneNameSendsOneMessage()
{
    m_asker->m_files = QStringList{Path("signals.csv")};
    m_actions->Export();
    QFile file(Path("signals.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const QByteArray line = "DST,6.0.0.2,Out 2,Studio,";
    QVERIFY(text.contains(line));
    text.replace(line, "DST,6.0.0.2,Monitor,Studio,");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
    file.close();

    m_asker->m_files = QStringList{Path("signals.csv")};
    m_actions->Import();
    QCOMPARE(m_asker->m_fileCaptions.last(), QStringLiteral("Select Restore File..."));
    QCOMPARE(m_asker->m_fileFolders.last(), m_prefs.Prefs().GetDataFolder());
    QCOMPARE(m_asker->m_fileFilters.last(), kCsvFilter);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Information);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Restore Complete"));
    QCOMPARE(m_asker->LastBox().text, kRestored.arg(4).arg(4));

    QVERIFY(SendMarkers());
    const tcUnitEmulator& units = *m_hub.m_emulator;
    const auto renamed = ReceivedSignals<tlDstPList>(units, kUnitB, kMsgDstSignalList);
    QCOMPARE(int(renamed.size()), 1);
    QCOMPARE(renamed.front()->id, Sig(kUnitB, 2));
    QCOMPARE(QString::fromStdString(renamed.front()->GetName()), QStringLiteral("Monitor"));
    QCOMPARE(QString::fromStdString(renamed.front()->GetLocation()), QStringLiteral("Studio"));
    QCOMPARE(int(ReceivedSignals<tlDstPList>(units, kUnitA, kMsgDstSignalList).size()), 0);
    // The markers alone.
    QCOMPARE(int(ReceivedSignals<tlSrcPList>(units, kUnitA, kMsgSrcSignalList).size()), 1);
    QCOMPARE(int(ReceivedSignals<tlSrcPList>(units, kUnitB, kMsgSrcSignalList).size()), 1);
}

void tst_tcSigInfoActions::importReport_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("report");
    QTest::newRow("file missing") << QByteArray() << kRestored.arg(0).arg(0);
    QTest::newRow("ids not found, dotted")
        << QByteArray("Type,SignalID,Name,Location,User Info\n"
                      "SRC,9.0.0.3,Gone,X,\"\"\n"
                      "DST,5.0.0.1,Out 1,Studio,\"\"\n"
                      "DST,700.5.1.4,Gone,X,\"\"\n"
                      "DST,6.0.0.9,Gone,X,\"\"\n")
        << kRestored.arg(0).arg(1) + "1 Sources Not Found:\r\n9.0.0.3\r\n" +
               "2 Destinations Not Found:\r\n700.5.1.04\r\n6.0.0.9\r\n";
}

// The "Restore Complete" box when nothing could be read and when ids are unknown; nothing is sent.
void tst_tcSigInfoActions::importReport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, report);

    if (!content.isNull()) {
        QFile file(Path("edited.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    m_asker->m_files = QStringList{Path("edited.csv")};
    m_actions->Import();
    QCOMPARE(m_asker->BoxTexts(), QStringList{report});

    QVERIFY(SendMarkers());
    for (const int unit : {kUnitA, kUnitB}) {
        QCOMPARE(
            int(ReceivedSignals<tlDstPList>(*m_hub.m_emulator, unit, kMsgDstSignalList).size()), 0);
    }
}

void tst_tcSigInfoActions::importFileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << tcSigInfoCsv::kMaxFileBytes << true;
    QTest::newRow("one past the limit") << tcSigInfoCsv::kMaxFileBytes + 1 << false;
    // Made sparse: refused on its size before a byte of it is read.
    QTest::newRow("past 2 GiB") << (qint64(3) << 30) << false;
}

// A file of `size` bytes whose last line renames a destination: read whole at the limit, and past
// it refused with a box naming the limit, nothing applied or sent.
void tst_tcSigInfoActions::importFileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QByteArray record = "DST,6.0.0.2,Monitor,Studio,\"\"\n";
    QFile file(Path("big.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(tcSigInfoCsv::kHeader) > 0);
    // Lines that are no record fill the file up to its last line.
    const QByteArray filler = QByteArray(1023, 'x') + '\n';
    if (size <= 2 * tcSigInfoCsv::kMaxFileBytes) {
        while (size - file.pos() - record.size() >= filler.size())
            QCOMPARE(file.write(filler), filler.size());
        const qint64 rest = size - file.pos() - record.size();
        if (rest > 0)
            QCOMPARE(file.write(QByteArray(int(rest - 1), 'x') + '\n'), rest);
        QCOMPARE(file.write(record), record.size());
    } else {
        QCOMPARE(file.write(record), record.size());
        QVERIFY(file.resize(size));
    }
    QCOMPARE(file.size(), size);
    file.close();

    m_asker->m_files = QStringList{file.fileName()};
    m_actions->Import();
    tcDstSignal signal;
    QVERIFY(DbTest::Db().GetSignal(0, Sig(kUnitB, 2), signal));
    QVERIFY(SendMarkers());
    const auto sent = ReceivedSignals<tlDstPList>(*m_hub.m_emulator, kUnitB, kMsgDstSignalList);
    if (read) {
        QCOMPARE(m_asker->BoxTexts(), QStringList{kRestored.arg(0).arg(1)});
        QCOMPARE(QString::fromStdString(signal.GetName()), QStringLiteral("Monitor"));
        QCOMPARE(int(sent.size()), 1);
        return;
    }
    QCOMPARE(m_asker->BoxTexts(),
             QStringList{QStringLiteral("Signal info file %1 was not read: it is larger than the "
                                        "limit of 8388608 bytes.")
                             .arg(file.fileName())});
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Signal Info Import"));
    QCOMPARE(QString::fromStdString(signal.GetName()), QStringLiteral("Out 2"));
    QCOMPARE(int(sent.size()), 0);
}

// A FIFO without a writer chosen to import: refused at once with a box naming it.
void tst_tcSigInfoActions::importRefusesAFifo()
{
    const tcWriterlessFifo fifo(Path("fifo.csv"));
    QVERIFY(fifo.IsMade());
    m_asker->m_files = QStringList{fifo.Path()};
    m_actions->Import();
    QVERIFY(!fifo.Released());
    QCOMPARE(m_asker->BoxTexts(), QStringList{NotPlainFileText(fifo.Path())});
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Signal Info Import"));
}

QTEST_MAIN(tst_tcSigInfoActions)
#include "tst_tcSigInfoActions.moc"
