// The "Zip Log Files" window over the logger's folder layout in a temporary folder, with the
// system's tar and gzip, or stand-ins in a tool folder of the test's that fail as told: which files
// the days select, what the archive holds, where it and the run's leftovers go, and how every
// failure ends the run with the window usable again.
#include "gui/monitoring/tcSysLogZipDlg.h"

#include "common/core/LogFolders.h"
#include "gui/appbase/tcLoggerSettings.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRunWaitMs = 30000;
const QString kSystemTools = QStringLiteral("/usr/bin");

// The logger's settings, with its folder where the test put it.
class tcZipLogger : public tcLoggerSettings
{
public:
    QString GetLoggerFolder() const override { return m_loggerFolder; }
    bool restart_logger_service() override { return false; }

    QString m_loggerFolder;
};

QString LoggerFileName(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo).toString(
        QStringLiteral("'K7Log_'yyyy_MM_dd'_logger_0001.txt'"));
}

// A program of the tool folder: a link to the system's, or a shell script.
bool AddTool(const QString& folder, const QString& name, const QString& script = {})
{
    const QString path = folder + '/' + name;
    if (script.isEmpty())
        return QFile::link(kSystemTools + '/' + name, path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(("#!/bin/sh\n" + script + '\n').toUtf8()) > 0 &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What a program prints, after it ended with code 0; empty and a failure otherwise.
QString Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qUtf8Printable(program),
                 process.readAllStandardError().constData());
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

class tst_tcSysLogZipDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void daysSelectFiles_data();
    void daysSelectFiles();
    void sizeBeyondFourGiBRange_data();
    void sizeBeyondFourGiBRange();
    void runArchivesTheSelection_data();
    void runArchivesTheSelection();
    void archiveStaysWithoutZipFolder();
    void fileRemovedBeforeStart();
    void failureEndsTheRun_data();
    void failureEndsTheRun();
    void destroyingStopsTheRun();
    void closeHidesAndShowingResets();
    void zipFolderChoice();

private:
    // A plain file in the system folder, last changed at noon `daysAgo` days before today.
    void AddLog(const QString& name, int daysAgo, qint64 bytes);
    void MakeDialog();
    void Start();
    // Waits for the end of the run and says whether it ended as the status text tells.
    bool WaitForEnd();
    QString Status() const { return Child<QLabel>(*m_dlg, "label_status")->text(); }
    QString Details() const
    {
        return Child<QPlainTextEdit>(*m_dlg, "plainTextEdit_details")->toPlainText();
    }
    // The window is as before a run: everything enabled and the arrow back.
    void VerifyUsable() const;
    // No staging folder in the system folder, no tar file in the logger's folder.
    void VerifyNoLeftovers() const;
    QStringList Archives(const QString& folder) const;

    // Installed for each test, after the test library's own message handler.
    std::unique_ptr<tcOffscreenLimitsDropped> m_sizeHints;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_systemFolder;
    QString m_zipFolder;
    QString m_toolFolder;
    std::unique_ptr<tcTestApp> m_app;
    tcZipLogger m_logger;
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcFakeHubReader m_units;
    std::unique_ptr<tcSysLogZipDlg> m_dlg;
};

void tst_tcSysLogZipDlg::init()
{
    m_sizeHints = std::make_unique<tcOffscreenLimitsDropped>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_app = std::make_unique<tcTestApp>();
    m_logger.m_loggerFolder = m_root->filePath(QStringLiteral("K7Logs"));
    m_systemFolder = m_logger.m_loggerFolder + '/' + kSystemLogFolder;
    m_zipFolder = m_root->filePath(QStringLiteral("zips"));
    m_toolFolder = m_root->filePath(QStringLiteral("tools"));
    for (const QString& folder : {m_systemFolder, m_zipFolder, m_toolFolder})
        QVERIFY(QDir().mkpath(folder));
    m_prefs = std::make_unique<tcTestPrefs>();
    m_prefs->Prefs().m_loggerZipFolder = m_zipFolder;
    m_app->m_prefs = &m_prefs->Prefs();
}

void tst_tcSysLogZipDlg::cleanup()
{
    m_dlg.reset();
    m_prefs.reset();
    m_app.reset();
    m_root.reset();
    m_sizeHints.reset();
}

void tst_tcSysLogZipDlg::AddLog(const QString& name, int daysAgo, qint64 bytes)
{
    QFile file(m_systemFolder + '/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(bytes));
    QVERIFY(file.setFileTime(QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(12, 0)),
                             QFileDevice::FileModificationTime));
}

void tst_tcSysLogZipDlg::MakeDialog()
{
    tcPageContext context = TestPageContext(m_units, *m_app);
    context.logger = &m_logger;
    m_dlg = std::make_unique<tcSysLogZipDlg>(context, nullptr);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

void tst_tcSysLogZipDlg::Start()
{
    QTest::mouseClick(Child<QPushButton>(*m_dlg, "pushButton_start"), Qt::LeftButton);
}

bool tst_tcSysLogZipDlg::WaitForEnd()
{
    return WaitUntil([this] { return Status().startsWith(QLatin1String("Zip ")); }, kRunWaitMs);
}

void tst_tcSysLogZipDlg::VerifyUsable() const
{
    QVERIFY(Child<QGroupBox>(*m_dlg, "groupBox")->isEnabled());
    QVERIFY(Child<QPushButton>(*m_dlg, "pushButton_start")->isEnabled());
    QCOMPARE(m_dlg->cursor().shape(), Qt::ArrowCursor);
}

void tst_tcSysLogZipDlg::VerifyNoLeftovers() const
{
    QCOMPARE(QDir(m_systemFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(m_logger.m_loggerFolder).entryList({QStringLiteral("*.tar")}, QDir::Files),
             QStringList());
}

QStringList tst_tcSysLogZipDlg::Archives(const QString& folder) const
{
    return QDir(folder).entryList({QStringLiteral("*_system.tar.gz")}, QDir::Files);
}

void tst_tcSysLogZipDlg::daysSelectFiles_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("size");
    // Each file's size is a power of ten, so the total names the files chosen: today's two (1 and
    // 10 bytes), those of 6, 7, 99 and 100 days before (100, 1000, 10000 and 100000 bytes).
    QTest::newRow("1: today only") << 1 << "11 bytes";
    QTest::newRow("6: not six days before") << 6 << "11 bytes";
    QTest::newRow("7: six days before, not seven") << 7 << "111 bytes";
    QTest::newRow("8") << 8 << "1,111 bytes";
    QTest::newRow("100: the most") << 100 << "11,111 bytes";
    QTest::newRow("101 stays 100") << 101 << "11,111 bytes";
    QTest::newRow("0 stays 1") << 0 << "11 bytes";
}

void tst_tcSysLogZipDlg::daysSelectFiles()
{
    QFETCH(int, days);
    QFETCH(QString, size);
    AddLog(LoggerFileName(0), 0, 1);
    AddLog(QStringLiteral("-x.log"), 0, 10);
    AddLog(LoggerFileName(6), 6, 100);
    AddLog(LoggerFileName(7), 7, 1000);
    AddLog(LoggerFileName(99), 99, 10000);
    AddLog(LoggerFileName(100), 100, 100000);
    // Neither a link nor a folder is a log file.
    QVERIFY(QFile::link(m_systemFolder + '/' + LoggerFileName(7), m_systemFolder + "/link.txt"));
    QVERIFY(QDir().mkpath(m_systemFolder + "/folder"));
    MakeDialog();
    auto* label = Child<QLabel>(*m_dlg, "label_sizeLog");
    QCOMPARE(label->text(), QStringLiteral("111 bytes"));
    Child<QSpinBox>(*m_dlg, "spinBox_days")->setValue(days);
    QCOMPARE(label->text(), size);
}

// The total counts in 64 bits: one past what a signed or an unsigned 32-bit count holds, for one
// file and for the sum of two.
void tst_tcSysLogZipDlg::sizeBeyondFourGiBRange_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QString>("text");
    const qint64 twoGiB = 2LL * 1024 * 1024 * 1024;
    QTest::newRow("2 GiB less a byte") << QList<qint64>{twoGiB - 1} << "2,147,483,647 bytes";
    QTest::newRow("2 GiB") << QList<qint64>{twoGiB} << "2,147,483,648 bytes";
    QTest::newRow("3 GiB") << QList<qint64>{3 * twoGiB / 2} << "3,221,225,472 bytes";
    QTest::newRow("4 GiB less a byte") << QList<qint64>{2 * twoGiB - 1} << "4,294,967,295 bytes";
    QTest::newRow("4 GiB") << QList<qint64>{2 * twoGiB} << "4,294,967,296 bytes";
    QTest::newRow("two files of 2 GiB") << QList<qint64>{twoGiB, twoGiB} << "4,294,967,296 bytes";
}

void tst_tcSysLogZipDlg::sizeBeyondFourGiBRange()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(QString, text);
    // Sparse: no disk space taken.
    for (int file = 0; file < sizes.size(); ++file)
        AddLog(QStringLiteral("K7Log_%1.txt").arg(file), 0, sizes[file]);
    MakeDialog();
    QCOMPARE(Child<QLabel>(*m_dlg, "label_sizeLog")->text(), text);
}

void tst_tcSysLogZipDlg::runArchivesTheSelection_data()
{
    QTest::addColumn<QStringList>("today");
    QTest::newRow("logger layout") << QStringList{LoggerFileName(0), QStringLiteral("-x.log")};
    // Taken as options, the two would be missing from the archive (and tar would run touch).
    QTest::newRow("name like an option") << QStringList{
        QStringLiteral("--checkpoint-action=exec=touch x"), QStringLiteral("--checkpoint=1")};
}

void tst_tcSysLogZipDlg::runArchivesTheSelection()
{
    QFETCH(QStringList, today);
    for (const QString& name : today)
        AddLog(name, 0, 5000);
    AddLog(LoggerFileName(6), 6, 300);
    AddLog(LoggerFileName(7), 7, 200);
    MakeDialog();
    Start();
    // The run goes on in the background while the window refuses a second one.
    QVERIFY(!Child<QPushButton>(*m_dlg, "pushButton_start")->isEnabled());
    QVERIFY(!Child<QGroupBox>(*m_dlg, "groupBox")->isEnabled());
    QCOMPARE(m_dlg->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(Status(), QStringLiteral("Processing ... Please wait!"));
    QVERIFY(WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Zip complete: Success!"));
    VerifyUsable();
    VerifyNoLeftovers();

    const QStringList archives = Archives(m_zipFolder);
    QCOMPARE(archives.size(), 1);
    QCOMPARE(Child<QLabel>(*m_dlg, "label_zipToFile")->text(), archives.first());
    const QString archive = m_zipFolder + '/' + archives.first();
    QStringList listed = Output(QStringLiteral("tar"), {QStringLiteral("tzf"), archive})
                             .split('\n', Qt::SkipEmptyParts);
    listed.sort();
    QStringList expected = today << LoggerFileName(6);
    expected.sort();
    QCOMPARE(listed, expected);
    QVERIFY(QProcess::execute(QStringLiteral("gzip"), {QStringLiteral("-t"), archive}) == 0);

    // The details in the order of the run.
    const QString details = Details();
    int at = 0;
    for (const char* line :
         {"Begin Zip process...", "-- Creating tar file...",
          "Process exit status is normal. Exit "
          "Code = 0",
          "-- Creating zip file...", "Process exit status is normal. Exit Code = 0",
          "-- Moving zip file...", "Zip complete"}) {
        const int found = details.indexOf(QLatin1String(line), at);
        QVERIFY2(found >= 0, line);
        at = found + 1;
    }
    QVERIFY(details.contains(QStringLiteral("--   ") + archive));
    // Each block stands between two lines of exactly 86 hyphens.
    const QString rule = QLatin1Char('\n') + QString(86, '-') + QLatin1Char('\n');
    const QString tarName = archives.first().chopped(3);
    for (const QString& block : {"-- Creating tar file...\n--   " + m_systemFolder + "/*.*",
                                 "-- Creating zip file...\n--   " + tarName + ".gz",
                                 "-- Moving zip file...\n--   " + archive})
        QVERIFY2(details.contains(rule + block + rule),
                 qPrintable(block + "\n--- not in ---\n" + details));
    if (QTest::currentDataTag() == QLatin1String("logger layout"))
        QVERIFY(m_dlg->grab().save(QCoreApplication::applicationDirPath() + "/log-zip-run.png"));
}

void tst_tcSysLogZipDlg::archiveStaysWithoutZipFolder()
{
    m_prefs->Prefs().m_loggerZipFolder.clear();
    AddLog(LoggerFileName(0), 0, 10);
    MakeDialog();
    QCOMPARE(Child<QLabel>(*m_dlg, "label_zipToFolder")->text(), m_logger.m_loggerFolder);
    Start();
    QVERIFY(WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Zip complete: Success!"));
    QCOMPARE(Archives(m_logger.m_loggerFolder).size(), 1);
    VerifyNoLeftovers();
}

void tst_tcSysLogZipDlg::fileRemovedBeforeStart()
{
    AddLog(LoggerFileName(0), 0, 10);
    AddLog(LoggerFileName(1), 1, 20);
    MakeDialog();
    QCOMPARE(Child<QLabel>(*m_dlg, "label_sizeLog")->text(), QStringLiteral("30 bytes"));
    // The logger removes its oldest file while the window is open.
    QVERIFY(QFile::remove(m_systemFolder + '/' + LoggerFileName(1)));
    Start();
    QVERIFY(WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Zip complete: Success!"));
    QCOMPARE(Child<QLabel>(*m_dlg, "label_sizeLog")->text(), QStringLiteral("10 bytes"));
}

void tst_tcSysLogZipDlg::failureEndsTheRun_data()
{
    QTest::addColumn<QString>("tarScript");
    QTest::addColumn<QString>("gzipScript");
    QTest::addColumn<bool>("zipFolderGone");
    QTest::addColumn<QString>("reason");
    // An empty script links the system's program; "none" leaves it out.
    QTest::newRow("tar exits 2") << "exit 2"
                                 << "" << false << "tar ended with exit code 2";
    QTest::newRow("no tar") << "none"
                            << "" << false << "/tar could not be started";
    QTest::newRow("tar crashes") << "kill -SEGV $$"
                                 << "" << false << "tar crashed";
    QTest::newRow("gzip exits 1") << ""
                                  << "exit 1" << false << "gzip ended with exit code 1";
    QTest::newRow("zip folder gone") << ""
                                     << "" << true << "could not move the archive to";
}

void tst_tcSysLogZipDlg::failureEndsTheRun()
{
    QFETCH(QString, tarScript);
    QFETCH(QString, gzipScript);
    QFETCH(bool, zipFolderGone);
    QFETCH(QString, reason);
    if (tarScript != QLatin1String("none"))
        QVERIFY(AddTool(m_toolFolder, QStringLiteral("tar"), tarScript));
    QVERIFY(AddTool(m_toolFolder, QStringLiteral("gzip"), gzipScript));
    m_prefs->Prefs().m_loggerZipToolFolder = m_toolFolder;
    if (zipFolderGone)
        QVERIFY(QDir(m_zipFolder).removeRecursively());
    AddLog(LoggerFileName(0), 0, 10);
    MakeDialog();
    Start();
    QVERIFY(WaitForEnd());
    QVERIFY2(Status().startsWith(QLatin1String("Zip failed: ")), qPrintable(Status()));
    QVERIFY2(Status().contains(reason), qPrintable(Status()));
    VerifyUsable();
    VerifyNoLeftovers();
    // An archive that could not be moved is kept where it was made.
    const QStringList kept = Archives(m_logger.m_loggerFolder);
    QCOMPARE(kept.size(), zipFolderGone ? 1 : 0);
    for (const QString& archive : kept)
        QVERIFY(QFile::remove(m_logger.m_loggerFolder + '/' + archive));

    // The next run, with the system's programs and a zip folder, succeeds.
    m_prefs->Prefs().m_loggerZipToolFolder = kSystemTools;
    QVERIFY(QDir().mkpath(m_zipFolder));
    Start();
    QVERIFY(WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Zip complete: Success!"));
    QCOMPARE(Archives(m_zipFolder).size(), 1);
}

void tst_tcSysLogZipDlg::destroyingStopsTheRun()
{
    // A tar that would outlast the test.
    QVERIFY(AddTool(m_toolFolder, QStringLiteral("tar"), QStringLiteral("exec sleep 600")));
    m_prefs->Prefs().m_loggerZipToolFolder = m_toolFolder;
    AddLog(LoggerFileName(0), 0, 10);
    MakeDialog();
    Start();
    QVERIFY(WaitUntil([this] { return Details().contains(QLatin1String("-- Creating tar")); },
                      kRunWaitMs));
    QCOMPARE(QDir(m_systemFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    QElapsedTimer clock;
    clock.start();
    m_dlg.reset();
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(QDir(m_systemFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void tst_tcSysLogZipDlg::closeHidesAndShowingResets()
{
    AddLog(LoggerFileName(0), 0, 10);
    MakeDialog();
    QSignalSpy closed(m_dlg.get(), &tcSysLogZipDlg::sig_close_zipDlg);
    Start();
    QVERIFY(WaitForEnd());
    auto* days = Child<QSpinBox>(*m_dlg, "spinBox_days");
    days->setValue(20);
    QVERIFY(!Child<QLabel>(*m_dlg, "label_zipToFile")->text().isEmpty());

    QTest::mouseClick(Child<QPushButton>(*m_dlg, "pushButton_close"), Qt::LeftButton);
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(closed.count(), 0);
    // A file that came while the window was hidden counts at the next showing.
    AddLog(LoggerFileName(1), 1, 100);
    m_dlg->show();
    QCOMPARE(days->value(), 7);
    QVERIFY(Child<QLabel>(*m_dlg, "label_zipToFile")->text().isEmpty());
    QCOMPARE(Child<QLabel>(*m_dlg, "label_sizeLog")->text(), QStringLiteral("110 bytes"));

    QVERIFY(m_dlg->close());
    QCOMPARE(closed.count(), 1);
}

void tst_tcSysLogZipDlg::zipFolderChoice()
{
    tcScriptedAsker asker;
    MakeDialog();
    auto* label = Child<QLabel>(*m_dlg, "label_zipToFolder");
    auto* choose = Child<QPushButton>(*m_dlg, "pushButton_zipToFolder");
    // Cancelled: nothing changes.
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(asker.m_fileCaptions, QStringList{"Choose a destination for the zip file"});
    QCOMPARE(asker.m_fileFolders, QStringList{m_zipFolder});
    QCOMPARE(label->text(), m_zipFolder);
    QCOMPARE(m_prefs->Prefs().m_loggerZipFolder, m_zipFolder);

    const QString other = m_root->filePath(QStringLiteral("other"));
    asker.m_files << other;
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(label->text(), other);
    QCOMPARE(m_prefs->Prefs().m_loggerZipFolder, other);
    // The next showing starts there.
    m_dlg->hide();
    m_dlg->show();
    QCOMPARE(label->text(), other);
}

QTEST_MAIN(tst_tcSysLogZipDlg)
#include "tst_tcSysLogZipDlg.moc"
