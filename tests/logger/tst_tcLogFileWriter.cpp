#include "logger/tcLogFileWriter.h"

#include "logger/tcLogFileManager.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Far beyond the test's length: only an early write can empty a buffer.
constexpr uint32_t kHourMs = 3600 * 1000;

} // namespace

class tst_tcLogFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void burstWithinOneTickIsWrittenWhole();
};

// Three times the buffer's bound comes in between two ticks, and every line reaches the files
// whole, once and in order.
void tst_tcLogFileWriter::burstWithinOneTickIsWrittenWhole()
{
    constexpr int kLines = 3 * tcLogFileManager::kMaxBufferedLines;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    tcLogFileManager files(30, 100u << 20);
    files.set_log_dir(dir.path());
    files.set_date_source([] { return QDate(2020, 7, 30); });
    tcLogFileWriter writer({&files}, kHourMs);
    {
        std::atomic<bool> stop{false};
        std::thread writing([&] { writer.run([&stop] { return stop.load(); }); });
        const auto stopWriting = qScopeGuard([&] {
            stop.store(true);
            writing.join();
        });
        for (int n = 0; n < kLines; ++n) {
            // A full buffer holds the line back rather than losing it, so that the outcome does
            // not hang on this machine's speed; the wait fails when nothing but the tick writes.
            if (files.buffered_lines() == tcLogFileManager::kMaxBufferedLines)
                QVERIFY2(QTest::qWaitFor(
                             [&files] {
                                 return files.buffered_lines() <
                                        tcLogFileManager::kMaxBufferedLines;
                             },
                             5000),
                         qPrintable(QStringLiteral("a full buffer at line %1").arg(n)));
            files.add_line(QByteArray::number(n).constData());
        }
        // What is left below the mark waits for the tick.
        QTRY_VERIFY(files.buffered_lines() <= tcLogFileManager::kHighWaterLines);
    }
    QVERIFY(files.flush(false));

    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(names, QStringList{"K7Log_2020_07_30_logger_0001.txt"});
    QFile file(dir.filePath(names.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), kLines + 1);
    for (int n = 0; n < kLines; ++n)
        QCOMPARE(lines[n], QByteArray::number(n));
    QVERIFY(lines.last().isEmpty());
}

QTEST_GUILESS_MAIN(tst_tcLogFileWriter)
#include "tst_tcLogFileWriter.moc"
