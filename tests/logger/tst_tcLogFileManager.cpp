#include "logger/tcLogFileManager.h"

#include "common/os/OsTime.h"
#include "tests/support/tcLogHookCapture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QDate kDay1(2020, 7, 30);
const QDate kDay2(2020, 7, 31);

// A 40-character line that tells its number.
QByteArray line40(int n)
{
    return QByteArray::number(n).rightJustified(40, '-');
}

} // namespace

class tst_tcLogFileManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void parseSequence_data();
    void parseSequence();
    void lineCleaning();
    void sizeRollover_data();
    void sizeRollover();
    void largeBatchWhole();
    void nextDayStartsAtOne();
    void restartContinuesTodaysFiles();
    void overflowFilesKeepTheirOwnSequence();
    void fullBufferThatCannotBeWrittenDropsNewLines();
    void failedOpenKeepsLines();
    void failedRolloverKeepsUnwrittenLines();
    void tickSchedule();
    void highWaterMarkWakesTheWriter_data();
    void highWaterMarkWakesTheWriter();
    void purgeKeepsNewestOwnFiles();
    void purgeNeverDeletesOpenFile();
    void concurrentAddsWithFlush();
    void addWhileFlushIsBusy();
    void linesKeepTheirDate();
    void lostFileIsMadeAgain_data();
    void lostFileIsMadeAgain();
    void fullDiskKeepsLinesWhole();
    void destructorWritesBuffer();
    void defaultFolders();

private:
    // A manager writing into the temporary folder, dated by m_today.
    template <typename Manager = tcLogFileManager>
    std::unique_ptr<Manager> make(uint32_t maxFiles, uint32_t maxBytes)
    {
        auto manager = std::make_unique<Manager>(maxFiles, maxBytes);
        manager->set_log_dir(m_dir->path());
        manager->set_date_source([this] { return m_today; });
        return manager;
    }
    QStringList files() const { return QDir(m_dir->path()).entryList(QDir::Files, QDir::Name); }
    QByteArray content(const QString& name) const
    {
        QFile file(m_dir->path() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& data) const
    {
        QFile file(m_dir->path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // Every file's lines in name order.
    QList<QByteArray> all_lines() const
    {
        QList<QByteArray> lines;
        for (const QString& name : files())
            lines += content(name).split('\n').mid(0, content(name).count('\n'));
        return lines;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QDate m_today = kDay1;
};

void tst_tcLogFileManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_today = kDay1;
}

void tst_tcLogFileManager::parseSequence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sequence");

    QTest::newRow("system file") << "K7Log_2020_07_30_logger_0003.txt" << 3;
    QTest::newRow("overflow file") << "K7Log_2020_07_30_lio_b_0012.txt" << 12;
    QTest::newRow("five digits") << "K7Log_2020_07_30_logger_12345.txt" << 12345;
    QTest::newRow("no dot") << "K7Log_2020_07_30_logger_0003" << 0;
    QTest::newRow("no underscore before the dot") << "notes.txt" << 0;
    QTest::newRow("nothing between") << "K7Log_.txt" << 0;
    QTest::newRow("underscore only after the dot") << "a.b_7" << 0;
    QTest::newRow("leading digits only") << "x_12ab.txt" << 12;
    QTest::newRow("not a number") << "x_ab.txt" << 0;
    QTest::newRow("huge number is bounded") << "x_99999999999999999999.txt" << 999999999;
}

void tst_tcLogFileManager::parseSequence()
{
    QFETCH(QString, name);
    QFETCH(int, sequence);
    QCOMPARE(tcLogFileManager::parse_sequence(name), sequence);
}

void tst_tcLogFileManager::lineCleaning()
{
    auto manager = make(30, 1000);
    manager->add_line("one\ntwo\r\n");
    manager->add_line("\n\n\n");
    manager->add_line("");
    manager->add_line(nullptr);
    QCOMPARE(manager->buffered_lines(), 1);
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("onetwo\r\n"));
    // An empty buffer is a successful flush that touches nothing.
    QVERIFY(manager->flush(false));
    QCOMPARE(files().size(), 1);
}

void tst_tcLogFileManager::sizeRollover_data()
{
    QTest::addColumn<uint32_t>("maxBytes");
    QTest::addColumn<QStringList>("expected"); // file name, then its line numbers

    QTest::newRow("two lines of 40 in 100 bytes")
        << 100u
        << QStringList{"K7Log_2020_07_30_logger_0001.txt:1,2",
                       "K7Log_2020_07_30_logger_0002.txt:3,4",
                       "K7Log_2020_07_30_logger_0003.txt:5"};
    QTest::newRow("exactly two lines fit") << 82u
                                           << QStringList{"K7Log_2020_07_30_logger_0001.txt:1,2",
                                                          "K7Log_2020_07_30_logger_0002.txt:3,4",
                                                          "K7Log_2020_07_30_logger_0003.txt:5"};
    // Two lines with their line ends take 82 bytes: one byte over, so the second starts a file.
    QTest::newRow("second line would pass the limit by one byte")
        << 81u
        << QStringList{"K7Log_2020_07_30_logger_0001.txt:1", "K7Log_2020_07_30_logger_0002.txt:2",
                       "K7Log_2020_07_30_logger_0003.txt:3", "K7Log_2020_07_30_logger_0004.txt:4",
                       "K7Log_2020_07_30_logger_0005.txt:5"};
    QTest::newRow("line longer than the limit goes alone")
        << 30u
        << QStringList{"K7Log_2020_07_30_logger_0001.txt:1", "K7Log_2020_07_30_logger_0002.txt:2",
                       "K7Log_2020_07_30_logger_0003.txt:3", "K7Log_2020_07_30_logger_0004.txt:4",
                       "K7Log_2020_07_30_logger_0005.txt:5"};
    QTest::newRow("limit 0: a file per line")
        << 0u
        << QStringList{"K7Log_2020_07_30_logger_0001.txt:1", "K7Log_2020_07_30_logger_0002.txt:2",
                       "K7Log_2020_07_30_logger_0003.txt:3", "K7Log_2020_07_30_logger_0004.txt:4",
                       "K7Log_2020_07_30_logger_0005.txt:5"};
}

void tst_tcLogFileManager::sizeRollover()
{
    QFETCH(uint32_t, maxBytes);
    QFETCH(QStringList, expected);

    auto manager = make(30, maxBytes);
    for (int n = 1; n <= 5; ++n)
        manager->add_line(line40(n).constData());
    QVERIFY(manager->flush(false));

    QStringList seen;
    for (const QString& name : files()) {
        QStringList numbers;
        for (const QByteArray& line : content(name).split('\n')) {
            if (!line.isEmpty())
                numbers << QString::number(line.mid(line.lastIndexOf('-') + 1).toInt());
        }
        seen << name + ":" + numbers.join(',');
    }
    QCOMPARE(seen, expected);
}

// A batch of several mebibytes goes out in pieces: every line whole, in order.
void tst_tcLogFileManager::largeBatchWhole()
{
    constexpr int kLines = 3000;
    auto manager = make(30, 100u << 20);
    for (int n = 0; n < kLines; ++n)
        manager->add_line(QByteArray::number(n).rightJustified(999, '-').constData());
    QVERIFY(manager->flush(false));

    const QList<QByteArray> lines = all_lines();
    QCOMPARE(files().size(), 1);
    QCOMPARE(lines.size(), kLines);
    for (int n = 0; n < kLines; ++n)
        QCOMPARE(lines[n], QByteArray::number(n).rightJustified(999, '-'));
}

void tst_tcLogFileManager::nextDayStartsAtOne()
{
    auto manager = make(30, 100);
    for (int n = 1; n <= 4; ++n)
        manager->add_line(line40(n).constData());
    QVERIFY(manager->flush(false));

    // The full file of the day before must not count against the new day's first file.
    m_today = kDay2;
    manager->add_line(line40(5).constData());
    manager->add_line(line40(6).constData());
    QVERIFY(manager->flush(false));

    QCOMPARE(files(),
             (QStringList{"K7Log_2020_07_30_logger_0001.txt", "K7Log_2020_07_30_logger_0002.txt",
                          "K7Log_2020_07_31_logger_0001.txt"}));
    QCOMPARE(content("K7Log_2020_07_31_logger_0001.txt"), line40(5) + "\n" + line40(6) + "\n");
}

void tst_tcLogFileManager::restartContinuesTodaysFiles()
{
    put("K7Log_2020_07_30_logger_0001.txt", line40(1) + "\n" + line40(2) + "\n");
    put("K7Log_2020_07_30_logger_0002.txt", line40(3) + "\n" + line40(4) + "\n");
    put("K7Log_2020_07_30_logger_0003.txt", line40(5) + "\n");
    put("K7Log_2020_07_30_logger_b_0007.txt", line40(6) + "\n");
    put("K7Log_2020_07_29_logger_0009.txt", "older day\n");
    put("K7Log_2020_07_30_lio_0008.txt", "other kind\n");

    auto manager = make(30, 100);
    manager->init_sequence();
    // Sequence 3 holds 41 bytes: one more line fits, the second goes to sequence 4.
    manager->add_line(line40(7).constData());
    manager->add_line(line40(8).constData());
    QVERIFY(manager->flush(false));

    QCOMPARE(content("K7Log_2020_07_30_logger_0003.txt"), line40(5) + "\n" + line40(7) + "\n");
    QCOMPARE(content("K7Log_2020_07_30_logger_0004.txt"), line40(8) + "\n");

    // The overflow files continue from their own highest number.
    manager->add_line(line40(9).constData());
    QVERIFY(manager->flush(true));
    QCOMPARE(content("K7Log_2020_07_30_logger_b_0007.txt"), line40(6) + "\n" + line40(9) + "\n");
}

void tst_tcLogFileManager::overflowFilesKeepTheirOwnSequence()
{
    // A folder in the place of the day's first file: only the overflow files can be written.
    QVERIFY(QDir(m_dir->path()).mkdir("K7Log_2020_07_30_logger_0001.txt"));
    tcLogHookCapture reports;
    // Lines of 11 bytes with their line end: 50000 of them fill two overflow files of 300000.
    auto manager = make(30, 300000);
    for (int n = 0; n < tcLogFileManager::kMaxBufferedLines; ++n)
        manager->add_line(QByteArray::number(n).rightJustified(10, '0').constData());
    // A full buffer costs the caller no file work: the line is dropped and counted.
    manager->add_line("dropped one");
    manager->add_line("dropped two");
    QCOMPARE(manager->buffered_lines(), tcLogFileManager::kMaxBufferedLines);
    QCOMPARE(files(), QStringList());

    manager->tick();
    QCOMPARE(manager->buffered_lines(), 0);
    QCOMPARE(files(), (QStringList{"K7Log_2020_07_30_logger_b_0001.txt",
                                   "K7Log_2020_07_30_logger_b_0002.txt"}));
    const QByteArray first = content("K7Log_2020_07_30_logger_b_0001.txt");
    const QByteArray second = content("K7Log_2020_07_30_logger_b_0002.txt");
    QVERIFY(first.size() <= 300000);
    QCOMPARE(first.count('\n') + second.count('\n'), tcLogFileManager::kMaxBufferedLines);
    QVERIFY(first.startsWith("0000000000\n"));
    QVERIFY(second.endsWith("0000049999\n"));
    QVERIFY(!(first + second).contains("dropped"));
    QVERIFY(reports.Lines().contains(
        "2 lines of the \"System\" log dropped: the line buffer was full\n"));

    // The ordinary file starts once it can be written.
    QVERIFY(QDir(m_dir->path()).rmdir("K7Log_2020_07_30_logger_0001.txt"));
    manager->add_line("after overflow");
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("after overflow\n"));
}

void tst_tcLogFileManager::fullBufferThatCannotBeWrittenDropsNewLines()
{
    put("blocker", "a file where the folder should go");
    auto manager = make(30, 1000000);
    manager->set_log_dir(m_dir->path() + "/blocker/System");

    for (int n = 0; n < tcLogFileManager::kMaxBufferedLines; ++n)
        manager->add_line("kept");
    manager->add_line("dropped");
    QCOMPARE(manager->buffered_lines(), tcLogFileManager::kMaxBufferedLines);

    // Once the folder can be made, the kept lines arrive and nothing else.
    QVERIFY(QFile::remove(m_dir->path() + "/blocker"));
    QVERIFY(manager->flush(false));
    QFile file(m_dir->path() + "/blocker/System/K7Log_2020_07_30_logger_0001.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    QCOMPARE(all.count('\n'), tcLogFileManager::kMaxBufferedLines);
    QVERIFY(!all.contains("dropped"));
}

void tst_tcLogFileManager::failedOpenKeepsLines()
{
    put("blocker", "a file where the folder should go");
    auto manager = make(30, 1000);
    manager->set_log_dir(m_dir->path() + "/blocker");
    manager->add_line("one");
    manager->add_line("two");

    QVERIFY(!manager->flush(false));
    QCOMPARE(manager->buffered_lines(), 2);

    manager->set_log_dir(m_dir->path());
    manager->add_line("three");
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("one\ntwo\nthree\n"));
}

void tst_tcLogFileManager::failedRolloverKeepsUnwrittenLines()
{
    // A folder in the place of the second file makes the rollover fail to open it.
    QVERIFY(QDir(m_dir->path()).mkdir("K7Log_2020_07_30_logger_0002.txt"));
    auto manager = make(30, 100);
    for (int n = 1; n <= 5; ++n)
        manager->add_line(line40(n).constData());

    QVERIFY(!manager->flush(false));
    QCOMPARE(manager->buffered_lines(), 3);
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), line40(1) + "\n" + line40(2) + "\n");

    // The next flush tries the same file again and loses nothing.
    QVERIFY(!manager->flush(false));
    QVERIFY(QDir(m_dir->path()).rmdir("K7Log_2020_07_30_logger_0002.txt"));
    QVERIFY(manager->flush(false));
    QCOMPARE(all_lines(),
             (QList<QByteArray>{line40(1), line40(2), line40(3), line40(4), line40(5)}));
    QCOMPARE(content("K7Log_2020_07_30_logger_0002.txt"), line40(3) + "\n" + line40(4) + "\n");
}

void tst_tcLogFileManager::tickSchedule()
{
    auto manager = make(1, 1000);
    put("K7Log_2020_07_29_logger_0001.txt", "yesterday\n");
    manager->add_line("line");
    for (int n = 1; n < tcLogFileManager::kTicksPerFlush; ++n)
        manager->tick();
    QCOMPARE(manager->buffered_lines(), 1);
    QCOMPARE(files().size(), 1);

    // The 16th tick writes and purges.
    manager->tick();
    QCOMPARE(manager->buffered_lines(), 0);
    QCOMPARE(files(), QStringList{"K7Log_2020_07_30_logger_0001.txt"});

    // A full batch does not wait for the 16th tick.
    for (int n = 0; n < tcLogFileManager::kFlushLines - 1; ++n)
        manager->add_line("batch");
    manager->tick();
    QCOMPARE(manager->buffered_lines(), tcLogFileManager::kFlushLines - 1);
    manager->add_line("batch");
    manager->tick();
    QCOMPARE(manager->buffered_lines(), 0);
}

void tst_tcLogFileManager::highWaterMarkWakesTheWriter_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("past");

    QTest::newRow("at the mark") << tcLogFileManager::kHighWaterLines << false;
    QTest::newRow("one past the mark") << tcLogFileManager::kHighWaterLines + 1 << true;
}

// The line that passes the mark wakes the writer, once, and the writer then writes the buffer
// without waiting for a tick.
void tst_tcLogFileManager::highWaterMarkWakesTheWriter()
{
    QFETCH(int, lines);
    QFETCH(bool, past);
    auto manager = make(30, 1u << 20);
    const auto wake = std::make_shared<tcWakeEvent>();
    manager->set_write_wake(wake);

    for (int n = 0; n < lines; ++n)
        manager->add_line(QByteArray::number(n).constData());
    QCOMPARE(wake->wait(0), past);
    manager->write_above_high_water();
    QCOMPARE(manager->buffered_lines(), past ? 0 : lines);
    QCOMPARE(all_lines().size(), past ? lines : 0);

    // The wake is for the passing, not for every line above the mark.
    int wakes = 0;
    for (int n = 0; n < tcLogFileManager::kHighWaterLines + 2; ++n) {
        manager->add_line("again");
        if (wake->wait(0)) {
            ++wakes;
            QCOMPARE(manager->buffered_lines(), tcLogFileManager::kHighWaterLines + 1);
        }
    }
    QCOMPARE(wakes, 1);
}

void tst_tcLogFileManager::purgeKeepsNewestOwnFiles()
{
    tcLogHookCapture reports(tcLogHookCapture::teHooks::ErrorAndPrint);
    const QStringList own{"K7Log_2020_07_28_logger_0001.txt", "K7Log_2020_07_28_logger_b_0001.txt",
                          "K7Log_2020_07_29_logger_0001.txt", "K7Log_2020_07_29_logger_0002.txt",
                          "K7Log_2020_07_30_logger_0001.txt"};
    const QStringList foreign{"K7Log_2020_07_01_lio_0001.txt", "K7Log_2020_07_01_logger_1.txt",
                              "K7Log_2020_07_01_logger_0001.log", "a_notes.txt"};
    for (const QString& name : own + foreign)
        put(name, "x\n");
    QVERIFY(QDir(m_dir->path()).mkdir("K7Log_2020_07_01_logger_0009.txt"));

    auto manager = make(2, 1000);
    manager->purge();

    QStringList expected = foreign + own.mid(3);
    expected.sort();
    QCOMPARE(files(), expected);
    QVERIFY(QFileInfo(m_dir->path() + "/K7Log_2020_07_01_logger_0009.txt").isDir());
    const QStringList printed = reports.Lines();
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed.front(), "Deleted file: " + m_dir->path() + "/" + own.first() + "\n");

    // The LIO manager sees only its own files.
    auto lio = make<tcLioLogFileManager>(0, 1000);
    lio->purge();
    QVERIFY(!files().contains("K7Log_2020_07_01_lio_0001.txt"));
    QCOMPARE(files().size(), expected.size() - 1);
}

void tst_tcLogFileManager::purgeNeverDeletesOpenFile()
{
    put("K7Log_2020_07_29_logger_0001.txt", "x\n");
    put("K7Log_2020_07_30_logger_0001.txt", "x\n");
    m_today = QDate(2020, 7, 1); // a clock set back: the open file is the oldest
    auto manager = make(1, 1000);
    manager->add_line("open");
    QVERIFY(manager->flush(false));

    manager->purge();
    QCOMPARE(files(), QStringList{"K7Log_2020_07_01_logger_0001.txt"});
    manager->add_line("still open");
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_01_logger_0001.txt"), QByteArray("open\nstill open\n"));
}

void tst_tcLogFileManager::concurrentAddsWithFlush()
{
    auto manager = make(30, 20000);
    constexpr int kThreads = 4;
    constexpr int kLines = 5000;
    std::atomic<int> running{kThreads};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, &running, t] {
            for (int n = 0; n < kLines; ++n)
                manager->add_line(
                    QByteArray("t" + QByteArray::number(t) + " " + QByteArray::number(n))
                        .constData());
            --running;
        });
    }
    // A console flushes and purges while the service ticks: batches must still reach the files
    // one after the other, in order.
    std::atomic<bool> consoleFailed{false};
    std::thread console([&manager, &running, &consoleFailed] {
        while (running.load() > 0) {
            if (!manager->flush(false))
                consoleFailed.store(true);
            manager->purge();
        }
    });
    while (running.load() > 0) {
        for (int n = 0; n < tcLogFileManager::kTicksPerFlush; ++n)
            manager->tick();
    }
    for (std::thread& thread : threads)
        thread.join();
    console.join();
    QVERIFY(!consoleFailed.load());
    QVERIFY(manager->flush(false));

    // Every line once, each thread's lines in the order it added them.
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const QByteArray& line : all_lines()) {
        const QList<QByteArray> parts = line.split(' ');
        QCOMPARE(parts.size(), 2);
        const int t = parts[0].mid(1).toInt();
        QCOMPARE(parts[1].toInt(), next[t]);
        ++next[t];
        ++total;
    }
    QCOMPARE(total, kThreads * kLines);
    for (const QString& name : files())
        QVERIFY(QFileInfo(m_dir->path() + "/" + name).size() <= 20000);
}

// A flush busy with its file keeps only the file lock: lines keep coming in meanwhile.
void tst_tcLogFileManager::addWhileFlushIsBusy()
{
    // A FIFO in the place of the file holds the flush in its open until someone opens it for
    // reading: a disk that does not answer. (A FIFO cannot be appended to, so the flush then
    // fails and keeps its line.)
    const QString path = m_dir->path() + "/K7Log_2020_07_30_logger_0001.txt";
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    auto manager = make(30, 1000);
    manager->add_line("before");
    std::thread flusher([&manager] { static_cast<void>(manager->flush(false)); });
    QTRY_COMPARE_WITH_TIMEOUT(manager->buffered_lines(), 0, 2000);

    std::atomic<bool> added{false};
    std::thread adder([&manager, &added] {
        manager->add_line("during");
        added.store(true);
    });
    const bool addedInTime = QTest::qWaitFor([&added] { return added.load(); }, 2000);
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    flusher.join();
    adder.join();
    ::close(reader);
    QVERIFY2(addedInTime, "add_line waited for the flush's file work");

    QVERIFY(QFile::remove(path));
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("before\nduring\n"));
}

// Lines keep the date they were added with, so those of the evening before go to their own day's
// file even when written after midnight.
void tst_tcLogFileManager::linesKeepTheirDate()
{
    auto manager = make(30, 1000);
    m_today = kDay2;
    manager->add_line("late", kDay1);
    manager->add_line("early", kDay2);
    manager->add_line("later still", kDay1);
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("late\nlater still\n"));
    QCOMPARE(content("K7Log_2020_07_31_logger_0001.txt"), QByteArray("early\n"));
}

// A file or folder deleted or renamed while the file is open is made again before the next
// batch, and that is reported once.
void tst_tcLogFileManager::lostFileIsMadeAgain_data()
{
    QTest::addColumn<QString>("lose");
    QTest::newRow("file deleted") << "rm";
    QTest::newRow("folder deleted") << "rmdir";
    QTest::newRow("file renamed") << "mv";
}

void tst_tcLogFileManager::lostFileIsMadeAgain()
{
    QFETCH(QString, lose);
    const QString folder = m_dir->path() + "/System";
    const QString path = folder + "/K7Log_2020_07_30_logger_0001.txt";
    tcLogHookCapture reports;
    auto manager = make(30, 1000);
    manager->set_log_dir(folder);
    manager->add_line("one");
    QVERIFY(manager->flush(false));

    if (lose == "rm")
        QVERIFY(QFile::remove(path));
    else if (lose == "rmdir")
        QVERIFY(QDir(folder).removeRecursively());
    else
        QVERIFY(QFile::rename(path, folder + "/saved.txt"));
    manager->add_line("two");
    QVERIFY(manager->flush(false));
    manager->add_line("three");
    QVERIFY(manager->flush(false));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("two\nthree\n"));
    QCOMPARE(reports.Lines().filter("was removed").size(), 1);
}

// On a full disk a line cut short is taken back out; once there is room again every line is in
// the file whole, once and in order, and both the failure and the recovery were reported.
void tst_tcLogFileManager::fullDiskKeepsLinesWhole()
{
    const QByteArray disk = QFile::encodeName(m_dir->path());
    if (mount("k7test", disk.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("mounting a small file system needs privilege (run inside scripts/in-test-network "
              "as root)");
    const auto unmount = qScopeGuard([&disk] { umount2(disk.constData(), MNT_DETACH); });
    tcLogHookCapture reports;
    auto manager = make(30, 1u << 20);
    manager->add_line("first");
    QVERIFY(manager->flush(false));
    // Most of the space goes to a filler, so the batch below cannot fit.
    put("filler", QByteArray(48 * 1024, 'f'));

    QList<QByteArray> expected{"first"};
    for (int n = 0; n < 40; ++n) {
        expected.append(QByteArray::number(n).rightJustified(999, '-'));
        manager->add_line(expected.last().constData());
    }
    QVERIFY(!manager->flush(false));
    QVERIFY(manager->buffered_lines() > 0);
    const QByteArray partial = content("K7Log_2020_07_30_logger_0001.txt");
    QVERIFY(partial.endsWith('\n'));
    QVERIFY(!manager->flush(false));

    QVERIFY(QFile::remove(m_dir->path() + "/filler"));
    QVERIFY(manager->flush(false));
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt").split('\n').mid(0, expected.size()),
             expected);
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt").count('\n'), expected.size());
    const QStringList failures = reports.Lines().filter("Unable to write log files");
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains("No space left on device"), qPrintable(failures.first()));
    QCOMPARE(reports.Lines().filter("are written again").size(), 1);
}

void tst_tcLogFileManager::destructorWritesBuffer()
{
    make(30, 1000)->add_line("last words");
    QCOMPARE(content("K7Log_2020_07_30_logger_0001.txt"), QByteArray("last words\n"));

    // The LIO manager's last lines keep the LIO names.
    make<tcLioLogFileManager>(30, 1000)->add_line("last lio words");
    QCOMPARE(content("K7Log_2020_07_30_lio_0001.txt"), QByteArray("last lio words\n"));
    QCOMPARE(files().size(), 2);
}

void tst_tcLogFileManager::defaultFolders()
{
    qputenv("K7_COMMON_APPDATA", m_dir->path().toUtf8());
    tcLogFileManager system(30, 1000);
    tcLioLogFileManager lio(30, 1000);
    QCOMPARE(system.get_log_dir(), m_dir->path() + "/Quillfaire/K7Logs/System");
    QCOMPARE(lio.get_log_dir(), m_dir->path() + "/Quillfaire/K7Logs/Lio");
    QVERIFY(QFileInfo(lio.get_log_dir()).isDir());
    qunsetenv("K7_COMMON_APPDATA");

    lio.set_date_source([] { return kDay1; });
    lio.add_line("lio line");
    QVERIFY(lio.flush(true));
    QCOMPARE(QDir(lio.get_log_dir()).entryList(QDir::Files),
             QStringList{"K7Log_2020_07_30_lio_b_0001.txt"});
}

QTEST_GUILESS_MAIN(tst_tcLogFileManager)
#include "tst_tcLogFileManager.moc"
