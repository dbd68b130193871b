/*
 * Runs the save and restore of connection files against a test database, a temporary preference
 * store and an asker that answers dialogs from a script. Save is checked by reading back the file
 * it wrote and the box it raised. Restore is checked by the boxes and by m_events, where Record
 * puts log lines and hand-overs into one list so that their order can be compared. Answers and
 * file choices must be queued before Restore is called, as it takes them while it runs. The last
 * test connects the restore signal to a real tcSysConnections and follows a saved file up to its
 * preview.
 */
#include "gui/settings/tcXpFileActions.h"

#include "common/platform/PlainFile.h"
#include "gui/crosspoint/tcSysConnections.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using namespace DbTest;

namespace {

// The first field ends up from bit 22 on: 3 gives 0x00C00000 and 4 gives 0x01000000, so kD1 is
// written as 00C00001 and kS1 as 01000001.
const uint32_t kD1 = MakeSigId(3, 0, 0, 1);
const uint32_t kD2 = MakeSigId(3, 0, 0, 2);
const uint32_t kD3 = MakeSigId(3, 0, 0, 3);
const uint32_t kS1 = MakeSigId(4, 0, 0, 1);
const uint32_t kS2 = MakeSigId(4, 0, 0, 2);
// As a SrcId this stands for a destination without a source.
constexpr uint32_t kNone = 0xFFFF;

const QString kRestoreTitle = QStringLiteral("Restore Connections");

} // namespace

// The page's crosspoint file buttons over a database with no unit: what Save writes and says, and
// what Restore asks, refuses, logs and hands over, and in which order.
class tst_tcXpFileActions : public QObject
{
    Q_OBJECT

private slots:
    // The database is opened once for all tests; init only resets it, so each test inserts the
    // rows it needs.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void saveFileName();
    void save_data();
    void save();
    void saveFails();
    void restore_data();
    void restore();
    void noSourceAsksToDisconnect();

private:
    // The files of the crosspoint save folder.
    QStringList Saved() const;
    // Every log line and hand-over of `actions`, in order, into m_events.
    void Record(tcXpFileActions& actions);

    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcXpFileActions> m_actions;
    QWidget m_page;
    // One list for both signals: with a list for each, the order of a log line and a hand-over
    // would be lost.
    QStringList m_events;
};

void tst_tcXpFileActions::init()
{
    m_fixture.Reset();
    // The app lives as long as the fixture, and the dotted row of save switches this on, so it has
    // to be set back for the next test.
    m_fixture.m_app.set_sig_dotted(false);
    m_prefs = std::make_unique<tcTestPrefs>();
    // The app holds a plain pointer into m_prefs, which cleanup must clear before the preferences
    // are deleted.
    m_fixture.m_app.m_prefs = &m_prefs->Prefs();
    // Not passed to the actions, yet their boxes and file questions arrive here, so it has to
    // exist before Save or Restore is called. A new one for each test starts without old boxes or
    // answers.
    m_asker = std::make_unique<tcScriptedAsker>();
    m_actions =
        std::make_unique<tcXpFileActions>(TestPageContext(m_units, m_fixture.m_app), &m_page);
    m_events.clear();
    Record(*m_actions);
}

void tst_tcXpFileActions::cleanup()
{
    // The actions go first, while the asker, the app's preferences and the database they work with
    // still exist.
    m_actions.reset();
    m_asker.reset();
    m_fixture.m_app.m_prefs = nullptr;
    m_prefs.reset();
}

QStringList tst_tcXpFileActions::Saved() const
{
    return QDir(m_prefs->Prefs().GetXpSaveDir()).entryList(QDir::Files);
}

void tst_tcXpFileActions::Record(tcXpFileActions& actions)
{
    connect(&actions, &tcXpFileActions::sig_write_to_log, this,
            [this](int source, int unit, const QString& text) {
                m_events << QStringLiteral("log %1 %2 %3").arg(source).arg(unit).arg(text);
            });
    connect(&actions, &tcXpFileActions::sig_restore_crosspoints, this,
            [this](const std::vector<tcRestoreRecord>& records) {
                // Ids are written as Hex gives them, in lower case without leading zeros, so
                // 00C00001 from a file is compared as c00001.
                QStringList texts;
                for (const tcRestoreRecord& record : records)
                    texts << QStringLiteral("%1 %2 %3")
                                 .arg(Hex(record.dstId), Hex(record.srcId))
                                 .arg(record.lock);
                // An empty hand-over still leaves an entry, "restore " with its trailing space,
                // which sets it apart from no hand-over at all.
                m_events << "restore " + texts.join(QStringLiteral(", "));
            });
}

// The 999 milliseconds are cut off, not rounded up: 09:05:07.999 gives 09-05-07.
void tst_tcXpFileActions::saveFileName()
{
    // Local time to the second, with no ':' that some file systems refuse.
    QCOMPARE(tcXpFileActions::SaveFileName(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7, 999))),
             QStringLiteral("2026-01-02T09-05-07.txt"));
}

void tst_tcXpFileActions::save_data()
{
    QTest::addColumn<bool>("destinations");
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("hex") << true << false
                         << QStringList{"Dst,Src,Lock", "00C00001,01000001,0",
                                        "00C00002,0000FFFF,0", "00C00003,01000002,1"};
    QTest::newRow("dotted") << true << true
                            << QStringList{"Dst,Src,Lock", "3.0.0.1,4.0.0.1,0",
                                           "3.0.0.2,0.0.127.511,0", "3.0.0.3,4.0.0.2,1"};
    // Without destinations a file is still written, holding just the header.
    QTest::newRow("no destination") << false << false << QStringList{"Dst,Src,Lock"};
}

void tst_tcXpFileActions::save()
{
    QFETCH(bool, destinations);
    QFETCH(bool, dotted);
    if (destinations) {
        // Inserted as 2, 1, 3 while the expected lines run 1, 2, 3, so the file must be ordered by
        // destination and not by insertion.
        QVERIFY(InsertRow(kDestinations, SignalRow(kD2, {{"SrcId", DbU32(kNone)}})));
        QVERIFY(InsertRow(kDestinations, SignalRow(kD1, {{"SrcId", DbU32(kS1)}})));
        QVERIFY(InsertRow(kDestinations, SignalRow(kD3, {{"SrcId", DbU32(kS2)}, {"Locked", 1}})));
    }
    m_fixture.m_app.set_sig_dotted(dotted);
    // The file is named after the time of saving, and the second may change during the call, so
    // the names for the times before and after are both accepted.
    const QDateTime before = QDateTime::currentDateTime();
    m_actions->Save();
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList saved = Saved();
    QCOMPARE(saved.size(), 1);
    QVERIFY2(saved[0] == tcXpFileActions::SaveFileName(before) ||
                 saved[0] == tcXpFileActions::SaveFileName(after),
             qPrintable(saved[0]));
    const QString folder = m_prefs->Prefs().GetXpSaveDir();
    QFile file(QDir(folder).filePath(saved[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Checked on its own, because the split below skips empty parts and would not notice a missing
    // last newline.
    QVERIFY(content.endsWith('\n'));
    QTEST(QString::fromLatin1(content).split('\n', Qt::SkipEmptyParts), "lines");
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(int(m_asker->LastBox().kind), int(tcAsker::teBox::Information));
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Save Connections"));
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("Connections file created successfully!\n\n"
                                                     "Folder:  %1\nFilename:  %2")
                                          .arg(QFileInfo(folder).absoluteFilePath(), saved[0]));
}

void tst_tcXpFileActions::saveFails()
{
    QVERIFY(InsertRow(kDestinations, SignalRow(kD1, {{"SrcId", DbU32(kS1)}})));
    // A plain file where the folder should be: nothing can be written into it.
    const QString folder = m_prefs->Prefs().GetXpSaveDir();
    // The folder has to go before a file can take its name.
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_actions->Save();
    QCOMPARE(m_asker->BoxTexts(), QStringList{"Writing connection file failed."});
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Save Connections"));
    // The blocking file is still there and still empty, so the failed save neither replaced it nor
    // wrote into it.
    QCOMPARE(QFileInfo(folder).size(), 0);
}

// Each row gives a file, the answer to the question and the boxes and events that follow. In
// "lines skipped" the count of 2 is made up of the blank line and the line without a lock field;
// the remaining line is still handed over.
void tst_tcXpFileActions::restore_data()
{
    QTest::addColumn<QString>("chosen");     // empty: the chooser is cancelled
    QTest::addColumn<QByteArray>("content"); // null: no such file; "@FIFO@": a FIFO
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes"); // after the question; "@PATH@": the chosen path
    QTest::addColumn<QStringList>("events");
    const QByteArray good("Dst,Src,Lock\n00C00001,FFFF,1\n");
    const QString handed = QStringLiteral("restore c00001 ffff 1");
    QTest::newRow("chooser cancelled")
        << "" << good << int(QMessageBox::Yes) << QStringList{} << QStringList{};
    QTest::newRow("No") << "x.txt" << good << int(QMessageBox::No) << QStringList{}
                        << QStringList{};
    // Only No stops: a dismissed question goes on.
    QTest::newRow("dismissed") << "x.txt" << good << int(QMessageBox::NoButton) << QStringList{}
                               << QStringList{handed};
    QTest::newRow("cannot open") << "x.txt" << QByteArray() << int(QMessageBox::Yes)
                                 << QStringList{"Opening connection file failed."} << QStringList{};
    // Refused at once, unread.
    QTest::newRow("FIFO without a writer")
        << "fifo.txt" << QByteArray("@FIFO@") << int(QMessageBox::Yes)
        << QStringList{NotPlainFileText("@PATH@")} << QStringList{};
    // A single space after Lock is enough: the header must match exactly, or the whole file is
    // refused, even though its data line is good.
    QTest::newRow("invalid") << "x.txt" << QByteArray("Dst,Src,Lock \n00C00001,FFFF,1\n")
                             << int(QMessageBox::Yes) << QStringList{"Invalid connection file."}
                             << QStringList{};
    // What was left out is logged before the preview sees the rest.
    QTest::newRow("lines skipped")
        << "edited.txt" << QByteArray("Dst,Src,Lock\n\n00C00001,FFFF,1\n00C00002,FFFF\n")
        << int(QMessageBox::Yes) << QStringList{}
        << QStringList{"log 0 0 Restore Connections: 2 line(s) of edited.txt skipped", handed};
    // No data lines is not an error: an empty list is handed over.
    QTest::newRow("header only") << "x.txt" << QByteArray("Dst,Src,Lock\n") << int(QMessageBox::Yes)
                                 << QStringList{} << QStringList{"restore "};
    // Valid content padded with newlines to 4194305 bytes, one past the limit, so that size is the
    // only reason to refuse it.
    QTest::newRow("over the size limit")
        << "big.txt" << good + QByteArray(int(kMaxRestoreFileBytes) + 1 - good.size(), '\n')
        << int(QMessageBox::Yes)
        << QStringList{"Connection file big.txt is larger than the limit of 4194304 bytes."}
        << QStringList{};
}

void tst_tcXpFileActions::restore()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, content);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString path = dir.filePath(chosen);
    std::unique_ptr<tcWriterlessFifo> fifo;
    // With no file chosen nothing is queued for the chooser, which then counts as cancelled.
    if (!chosen.isEmpty()) {
        m_asker->m_files << path;
        if (content == "@FIFO@") {
            // Kept outside this block so that the FIFO is still there while Restore runs and can
            // be asked afterwards.
            fifo = std::make_unique<tcWriterlessFifo>(path);
            QVERIFY(fifo->IsMade());
        } else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    // Answers the question about the file. In the cancelled row it stays unused, as no box may
    // appear there.
    m_asker->m_boxAnswers << QMessageBox::StandardButton(answer);
    m_actions->Restore();

    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Select connections file"});
    QCOMPARE(m_asker->m_fileFolders, QStringList{m_prefs->Prefs().GetXpSaveDir()});
    QCOMPARE(m_asker->m_fileFilters, QStringList{QString()});
    QStringList expected;
    if (!chosen.isEmpty()) {
        // value(0) gives a default box when none was raised, so a missing question fails the
        // comparison instead of reading past the list.
        QCOMPARE(m_asker->m_boxes.value(0).title, kRestoreTitle);
        QCOMPARE(int(m_asker->m_boxes.value(0).kind), int(tcAsker::teBox::Question));
        // The question names the file without its folder, unlike the FIFO message, which has the
        // full path.
        expected
            << QStringLiteral("This will restore connections from %1.\nAre you sure?").arg(chosen);
    }
    QFETCH(QStringList, boxes);
    // The temporary folder is not known when the rows are built, so the path is put in here.
    // Comparing the whole list also catches extra boxes and a wrong order.
    QCOMPARE(m_asker->BoxTexts(), expected + boxes.replaceInStrings("@PATH@", path));
    QTEST(m_events, "events");
    QVERIFY(fifo == nullptr || !fifo->Released());
}

// The file holds D1 from S1 and D2 without a source. By the time of the restore D2 is fed by S2,
// so the preview must count D1 as unchanged and D2 as a connection to break, not as a line to
// ignore.
void tst_tcXpFileActions::noSourceAsksToDisconnect()
{
    QVERIFY(InsertRow(kDestinations, SignalRow(kD1, {{"SrcId", DbU32(kS1)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(kD2, {{"SrcId", DbU32(kNone)}})));
    m_actions->Save();
    QCOMPARE(Saved().size(), 1);
    const QString path = QDir(m_prefs->Prefs().GetXpSaveDir()).filePath(Saved()[0]);
    // The disconnected destination was connected since.
    QVERIFY(Exec("UPDATE SignalsDest SET SrcId = ? WHERE SigId = ?", {DbU32(kS2), DbU32(kD2)}));

    // Local to the test, so it is gone, and its connection with it, before cleanup deletes the
    // actions.
    tcSysConnections engine(Db(), m_fixture.m_app, 3600000);
    connect(m_actions.get(), &tcXpFileActions::sig_restore_crosspoints, &engine,
            &tcSysConnections::RestoreFrom);
    // Save raised a box of its own; without this the indexes below would be off by one.
    m_asker->m_boxes.clear();
    m_asker->m_files << path;
    // Yes accepts the file, No then declines the preview that the engine raises from within the
    // signal, so both boxes are there when Restore returns.
    m_asker->m_boxAnswers << QMessageBox::Yes << QMessageBox::No;
    m_actions->Restore();
    QCOMPARE(m_asker->m_boxes.size(), 2);
    QCOMPARE(m_asker->m_boxes[1].title, kRestoreTitle);
    QCOMPARE(m_asker->m_boxes[1].text,
             QStringLiteral("There is a total of 2 destinations.\n\n"
                            "1 connections will be broken.\n"
                            "0 connections will be made.\n"
                            "0 connections will be changed.\n"
                            "1 connections will be unchanged.\n\n"
                            "Are you sure you wish to restore connections?"));
    // After the No nothing may be under way in the engine.
    QVERIFY(!engine.IsRestoring());
}

QTEST_MAIN(tst_tcXpFileActions)
#include "tst_tcXpFileActions.moc"
