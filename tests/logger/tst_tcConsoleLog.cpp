/*
 * Runs a console log writer against real temporary folders and compares the files it leaves with
 * the expected header followed by the written texts. Each test builds its own folder before the
 * log, so the log is destroyed first and the folder removed after it. Two tests also pass a
 * callback that collects the writer's own reports, which shows when it speaks up and when it stays
 * silent.
 */
#include "logger/tcConsoleLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray read_file(const QString& path)
{
    QFile file(path);
    // A missing file reads like an empty one, so comparing with non-empty content also proves that
    // the file exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failure here returns from this helper only: the test is marked failed but runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray header_of(const QString& path)
{
    return "\nStarting a new log file. \"" + QFile::encodeName(path) +
           "\"\nTelvinet IP Trell System Logger Version 3.0.8\n";
}

} // namespace

class tst_tcConsoleLog : public QObject
{
    Q_OBJECT

private slots:
    void firstWriteKeepsPreviousRun();
    void rollsAtSizeLimit();
    void unusableFolderIsReportedAndStartedLater();
    void deletedFolderStartsNewFile();
};

void tst_tcConsoleLog::firstWriteKeepsPreviousRun()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Console";
    QVERIFY(QDir().mkpath(folder));
    write_file(folder + "/console.log", "previous run\n");
    write_file(folder + "/console_old.log", "run before that\n");

    tcConsoleLog log(folder);
    // Building the log touches no file; the path is set and the old file moved at the first write.
    QVERIFY(log.get_path().isEmpty());
    log.write("first\n");
    log.write("second\n");

    const QString path = folder + "/console.log";
    QCOMPARE(log.get_path(), path);
    QCOMPARE(read_file(folder + "/console_old.log"), QByteArray("previous run\n"));
    QCOMPARE(read_file(path), header_of(path) + "first\nsecond\n");
}

void tst_tcConsoleLog::rollsAtSizeLimit()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/console.log";
    const int64_t header = header_of(path).size();
    // The limit counts the header, whose length varies with the temporary path. That leaves room
    // for 20 bytes: two lines of 10 fill it exactly, and the 5 of "next\n" would make 25.
    tcConsoleLog log(dir.path(), header + 20);

    const QByteArray line(10, 'a');
    log.write(line.constData()); // header + 10
    log.write(line.constData()); // header + 20: at the limit, still fits
    log.write("next\n");         // would pass it: the file rolls first

    QCOMPARE(read_file(dir.path() + "/console.log.1"), header_of(path) + line + line);
    QCOMPARE(read_file(path), header_of(path) + "next\n");

    // A flood stays within the two files.
    for (int i = 0; i < 1000; ++i)
        log.write("flood of reports\n");
    // Each flood text has 17 bytes, so two never fit in the 20 left after the header and every
    // write rolls the file.
    QVERIFY(QFileInfo(path).size() <= header + 20);
    QVERIFY(QFileInfo(dir.path() + "/console.log.1").size() <= header + 20);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A folder that cannot be made costs the texts written meanwhile, told once with the reason; the
// file starts once the folder can be made.
void tst_tcConsoleLog::unusableFolderIsReportedAndStartedLater()
{
    QTemporaryDir dir;
    // A plain file as parent makes creating the folder fail even for root, whom missing
    // permissions would not stop.
    write_file(dir.path() + "/blocker", "a file where the folder should go");
    QStringList reports;
    const QString folder = dir.path() + "/blocker/Console";
    tcConsoleLog log(folder, tcConsoleLog::kDefaultMaxBytes,
                     [&reports](const char* text) { reports.append(text); });
    log.write("lost\n");
    log.write("lost too\n");

    QVERIFY(log.get_path().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"blocker"});
    QCOMPARE(reports, QStringList{"Unable to write \"" + folder +
                                  "/console.log\": Not a directory; console output is not kept "
                                  "until it can be written again\n"});

    QVERIFY(QFile::remove(dir.path() + "/blocker"));
    log.write("kept\n");
    const QString path = folder + "/console.log";
    const QString recovery =
        "\"" + path + "\" is written again; 2 console texts were lost meanwhile\n";
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.last(), recovery);
    // The recovery text goes to the callback and also into the file, after the text that
    // succeeded.
    QCOMPARE(read_file(path), header_of(path) + "kept\n" + recovery.toUtf8());
}

// A folder deleted while the logger runs is made again with a new file at the next write.
void tst_tcConsoleLog::deletedFolderStartsNewFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Console";
    const QString path = folder + "/console.log";
    QStringList reports;
    tcConsoleLog log(folder, tcConsoleLog::kDefaultMaxBytes,
                     [&reports](const char* text) { reports.append(text); });
    log.write("before\n");
    // On Linux a deleted file that is still open accepts writes without an error, so write results
    // alone would not reveal the loss.
    QVERIFY(QDir(folder).removeRecursively());
    log.write("after\n");

    QCOMPARE(read_file(path), header_of(path) + "after\n");
    QCOMPARE(reports, QStringList());
}

QTEST_GUILESS_MAIN(tst_tcConsoleLog)
#include "tst_tcConsoleLog.moc"
