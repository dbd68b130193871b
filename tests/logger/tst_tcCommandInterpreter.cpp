/*
 * Feeds command lines to tcCommandInterpreter::execute() and compares the exact text that a
 * capturing terminal collects. Categories, the system id and the published logger objects belong
 * to the whole process, so init() builds a new console with four categories and sets the id to 0,
 * and cleanup() withdraws the objects and checks that no console is left. Plain commands are rows
 * of one table; commands that need log managers or receivers have tests that build these as locals
 * and publish them through tcLoggerObjects before running a line. The last two tests use threads,
 * for withdrawal during a command and for several terminals at work together.
 */
#include "logger/tcCommandInterpreter.h"

#include "common/os/tcMutex.h"
#include "common/os/tcOsObject.h"
#include "common/os/tcPtrArray.h"
#include "common/os/tcThread.h"
#include "logger/tcCommLogger.h"
#include "logger/tcConsole.h"
#include "logger/tcLogFileManager.h"
#include "logger/tcLoggerObjects.h"
#include "tests/logger/tcCaptureTerm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kVersion = "\nTelvinet IP Trell System Logger Version 3.0.8\n";
const std::string kUnrecognized = "\nUnrecognized Command, type help\n";
// Has to stay above kListEnd and kFullList: these strings are built at program start in the order
// of their definitions, and both of the others copy this one.
const std::string kDashes =
    "-----------  -----------  -----------  -----------  -----------  -----------\n";
const std::string kListEnd = kDashes + "Type \"help <command>\" for help on a specific command.\n"
                                       "Type \"!!\" to repeat the last command.\n\n";
// Six names to a row, each padded with blanks to 13 characters, so the blanks before each line
// feed are part of the expected text. Nine commands give one row of six and one of three.
const std::string kFullList =
    "\nAvailable Commands:\n" + kDashes +
    "dbg          help         logfp        nic          os           purgelogs    \n"
    "sysid        ver          writelog     \n" +
    kListEnd;
const std::string kVerHelp = "\n\n--- HELP ---\n\"ver\"|\"v\" shows the software version info.\r\n"
                             "SYNTAX:  ver\r\n";
const std::string kDbgHelp =
    "\n\n--- HELP ---\n"
    "\"debug\"|\"dbg\"          Displays or modifies the filter mask for debug messages\n"
    " dbg                   Displays the current debug flags\n"
    " dbg asynchlock <1|0>  Locks out (1) or allows (0) all asynchronous messages\n"
    "\r\n"
    " dbg lvl <N>           Sets the message level filter to N\n"
    "                       Where N is one of:\n"
    "                         0 = debug, info, warnings, errors\n"
    "                         1 = info, warnings, errors\n"
    "                         2 = warnings, errors\n"
    "                         3 = errors\n"
    " dbg <C> <1|0>         Enables (1) or disables (0) message category C\n"
    "                       Where category C is one of:\n"
    "                         app    = ???\n"
    "                         svc    = service\n"
    "                         mgr    = file managers\n"
    "                         comm   = receivers\n";
const std::string kSyntaxDbg = "\nSyntax Error\n" + kDbgHelp;

// The "dbg" display; `flags` are the four category lines.
std::string shown(const char* asynchlock, const char* mask, const char* level, const char* flags)
{
    // The mask is passed as text and not worked out from `flags`, so a caller must keep the two in
    // step: 0x00000020 goes with kCommOn, 0x00000000 with kAllOff.
    return std::string("\nasynchlock  ") + asynchlock + "\nFILTER MASK " + mask + "\n" + level +
           flags + "\n";
}
const char* const kLevel0 = "lvl    0 (dbg,info,warn,error)\n";
const char* const kAllOff = "app    OFF\nsvc    OFF\nmgr    OFF\ncomm   OFF\n";
const char* const kCommOn = "app    OFF\nsvc    OFF\nmgr    OFF\ncomm   ON\n";

// Returns the output of all lines joined together. take() also empties the terminal, so a test can
// call this again on the same terminal and see just the new text.
std::string run_lines(tcCaptureTerm& terminal, const QStringList& lines, bool shell)
{
    for (const QString& line : lines)
        tcCommandInterpreter::execute(terminal, line.toLatin1().constData(), shell);
    return terminal.take();
}

// A started thread that waits until it is asked to stop.
class tcIdleThrd : public tcThread
{
public:
    tcIdleThrd() : tcThread("CMDPROBE", BelowNormal, 0) {}
    ~tcIdleThrd() override
    {
        // The wait has to be here and not in a base class: run() belongs to this class and may
        // still be polling, so the object must not be taken apart until the thread has finished.
        stop();
        while (!is_finished())
            QThread::msleep(1);
    }

protected:
    void run() override
    {
        // Polls once per millisecond, which keeps the thread listed as active for as long as the
        // test needs and lets the destructor return soon after stop().
        while (!stop_requested())
            QThread::msleep(1);
    }
};

// A file that cannot be opened gives an empty array, the same as an empty file, so a test should
// compare with text that is not empty.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets Qt carry std::string in a test table; addColumn and QFETCH with that type do not compile
// without it. It must stand outside any namespace and before its first use.
Q_DECLARE_METATYPE(std::string)

class tst_tcCommandInterpreter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandLines_data();
    void commandLines();
    void lastCommandKeepsTheCutLine();
    void allowedCategoriesLimitTheFilter();
    void osListsTheRegistry();
    void fileCommandsReachPublishedManagers();
    void writelogReportsUnwritableFiles();
    void nicShowsTheSystemReceiversCard();
    void withdrawWaitsForRunningCommand();
    void terminalsRunLinesConcurrently();

private:
    // Stands in for the application data folder for the whole run. It is a member so that the
    // folder outlives each test and is removed with the test object.
    QTemporaryDir m_appData;
    // Shared with the terminals of a test. Those are locals and are gone when cleanup() runs, so
    // the reset there releases the last reference.
    std::shared_ptr<tcConsole> m_console;
};

void tst_tcCommandInterpreter::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // Set before the first console is made, so that files which go to the application data folder
    // land in the temporary one.
    qputenv("K7_COMMON_APPDATA", m_appData.path().toUtf8());
}

void tst_tcCommandInterpreter::init()
{
    m_console = std::make_shared<tcConsole>();
    // The order fixes the bits that the tests below spell out: the two lowest bits of a mask hold
    // the level, then app is 0x04, svc 0x08, mgr 0x10 and comm 0x20. The empty entry ends the
    // table.
    const tcDbgFlagEntry categories[] = {
        {"app", nullptr}, {"svc", "service"}, {"mgr", "file managers"}, {"comm", "receivers"}, {}};
    tcConsoleBase::add_dbg_flag_table(categories);
    // The system id is process-wide; every test starts from 0.
    tcCaptureTerm scratch(m_console);
    tcCommandInterpreter::execute(scratch, "sysid 0", true);
}

void tst_tcCommandInterpreter::cleanup()
{
    // Needed also when a failed check makes a test return early: its managers are locals, and the
    // next test must not find pointers to them.
    tcLoggerObjects::Withdraw();
    m_console.reset();
    // A console that survives would keep its categories registered and carry them into the next
    // test. A terminal that still holds its console shows up here.
    QCOMPARE(tcConsoleBase::get_console_count(), 0);
}

void tst_tcCommandInterpreter::commandLines_data()
{
    // Each row runs its lines in order on one terminal, and `expected` is the output of all of
    // them together. `level` is the terminal's access level, and `shell` decides whether replies
    // such as "OK" start with a line feed.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shell");
    QTest::addColumn<std::string>("expected");

    // The word and 75 blanks fill exactly 80 characters, so the "12" begins just past the cut.
    // What is left is "sysid" with no argument, which shows the id and does not set it.
    const QString cutSysid = "sysid" + QString(75, ' ') + "12" + QString(18, 'x');
    const std::string dbgOk = shown("OFF", "0x00000000", kLevel0, kAllOff);

    QTest::newRow("ver") << QStringList{"ver"} << 7 << true << kVersion;
    QTest::newRow("alias v") << QStringList{"v"} << 7 << true << kVersion;
    QTest::newRow("case matters") << QStringList{"VER"} << 7 << true << kUnrecognized;
    QTest::newRow("arguments ignored") << QStringList{"ver a b"} << 7 << true << kVersion;
    // The command word must start at the first character; blanks in front are not skipped.
    QTest::newRow("leading blank") << QStringList{" ver"} << 7 << true << kUnrecognized;
    QTest::newRow("empty line") << QStringList{""} << 7 << true << std::string("\n");
    // With nothing to repeat, "!!" acts like an empty line.
    QTest::newRow("!! first") << QStringList{"!!"} << 7 << true << std::string("\n");
    // The second "!!" still repeats "ver", which shows that "!!" does not replace the remembered
    // line.
    QTest::newRow("!! repeats") << QStringList{"ver", "!!", "!!"} << 7 << true
                                << kVersion + kVersion + kVersion;
    QTest::newRow("sysid set and show")
        << QStringList{"sysid 12", "sysid"} << 7 << true
        << std::string("Old System ID: 0\nNew System ID: 12\nSystem ID: 12\n");
    // Two arguments are not an error: the id is shown and stays as it was, so neither 1 nor 2 is
    // taken.
    QTest::newRow("sysid two arguments")
        << QStringList{"sysid 1 2"} << 7 << true << std::string("System ID: 0\n");
    QTest::newRow("line cut to 80")
        << QStringList{cutSysid} << 7 << true << std::string("System ID: 0\n");
    QTest::newRow("dbg shows") << QStringList{"dbg"} << 7 << true << dbgOk;
    QTest::newRow("dbg comm on and off") << QStringList{"dbg comm 1", "dbg comm 0"} << 7 << true
                                         << shown("OFF", "0x00000020", kLevel0, kCommOn) + dbgOk;
    // A final "q" makes the change without the display, so the one display expected here comes
    // from the plain "dbg" that follows.
    QTest::newRow("dbg quiet") << QStringList{"dbg comm 1 q", "dbg"} << 7 << true
                               << shown("OFF", "0x00000020", kLevel0, kCommOn);
    // A third word other than "q" is accepted and ignored: the change is made and shown.
    QTest::newRow("dbg other third argument")
        << QStringList{"dbg comm 1 x"} << 7 << true << shown("OFF", "0x00000020", kLevel0, kCommOn);
    QTest::newRow("dbg unknown category") << QStringList{"dbg nocat 1"} << 7 << true << kSyntaxDbg;
    QTest::newRow("dbg one argument") << QStringList{"dbg comm"} << 7 << true << kSyntaxDbg;
    QTest::newRow("dbg four arguments") << QStringList{"dbg comm 1 q x"} << 7 << true << kSyntaxDbg;
    // Levels end at 3. A 7 stored as it is would also set bit 0x04, which is category app; the
    // expected mask is 0x00000003 with app still OFF.
    QTest::newRow("dbg level 7 is 3") << QStringList{"dbg lvl 7 q", "dbg"} << 7 << true
                                      << shown("OFF", "0x00000003", "lvl    3 (error)\n", kAllOff);
    // The changes add up: app 0x04, mgr 0x10 and level 2 make 0x16. Setting the level leaves the
    // category bits alone.
    QTest::newRow("dbg level with categories")
        << QStringList{"dbg app 1 q", "dbg mgr 1 q", "dbg lvl 2"} << 7 << true
        << shown("OFF", "0x00000016", "lvl    2 (warn,error)\n",
                 "app    ON\nsvc    OFF\nmgr    ON\ncomm   OFF\n");
    // A word that is not a number counts as 0 and is no syntax error. Level 1 is set first, so the
    // level 0 in the output shows that the second line took effect.
    QTest::newRow("dbg level not a number")
        << QStringList{"dbg lvl 1 q", "dbg lvl x"} << 7 << true << dbgOk;
    // The lock is kept apart from the filter: it turns ON while the mask stays 0.
    QTest::newRow("dbg asynchlock") << QStringList{"dbg asynchlock 1 q", "dbg"} << 7 << true
                                    << shown("ON", "0x00000000", kLevel0, kAllOff);
    QTest::newRow("os tim") << QStringList{"os tim"} << 7 << true << std::string("\nOK\n");
    QTest::newRow("os tcp") << QStringList{"os tcp"} << 7 << true << std::string("\nOK\n");
    // These two print nothing at all, not even the "OK" that "os tim" and "os tcp" give.
    QTest::newRow("os mbx and sem")
        << QStringList{"os mbx", "os sem"} << 7 << true << std::string();
    QTest::newRow("help") << QStringList{"help"} << 7 << true << kFullList;
    QTest::newRow("help alias ?") << QStringList{"?"} << 7 << true << kFullList;
    // Help for an unknown word falls back to the full list instead of reporting an error.
    QTest::newRow("help unknown word") << QStringList{"help nosuch"} << 7 << true << kFullList;
    QTest::newRow("help ver") << QStringList{"help ver"} << 7 << true << kVerHelp;
    QTest::newRow("help by alias") << QStringList{"help v"} << 7 << true << kVerHelp;
    QTest::newRow("help dbg") << QStringList{"help dbg"} << 7 << true << kDbgHelp;
    // The access level is a set of bits, and a command runs if it shares one with the terminal. 0
    // shares none, so even "help" is unrecognized.
    QTest::newRow("level 0 runs nothing")
        << QStringList{"help", "ver"} << 0 << true << kUnrecognized + kUnrecognized;
    // Of the listed commands only dbg and help carry bit 8. For this terminal "os" does not exist:
    // running it is unrecognized, and "help os" gives the same short list as a word nobody knows.
    QTest::newRow("level 8 lists only its commands")
        << QStringList{"help", "os", "help os"} << 8 << true
        << "\nAvailable Commands:\n" + kDashes + "dbg          help         \n" + kListEnd +
               kUnrecognized + "\nAvailable Commands:\n" + kDashes +
               "dbg          help         \n" + kListEnd;
    // 2 is one of the bits in 7 (1 + 2 + 4), so an exact match of the levels is not required.
    QTest::newRow("level 2 shares a bit with 7") << QStringList{"ver"} << 2 << true << kVersion;
    // Without a shell the empty line prints nothing. The help text after "Syntax Error" keeps its
    // own line feeds, because only the first one of a reply is left out.
    QTest::newRow("no shell: no leading line feeds")
        << QStringList{"VER", "", "os tim", "dbg x 1"} << 7 << false
        << "Unrecognized Command, type help\nOK\nSyntax Error\n" + kDbgHelp;
    // Two messages come out: the missing manager is named first, then the command itself reports
    // its failure.
    QTest::newRow("writelog without managers")
        << QStringList{"wl"} << 7 << true << std::string("tcLogFileManager is NULL.\n\nError\n");
    QTest::newRow("nic without receivers")
        << QStringList{"nic"} << 7 << true << std::string("Logger comms aren't setup.\n");
    // Unlike writelog, these commands stay silent when no managers are published.
    QTest::newRow("logfp and purge without managers")
        << QStringList{"logfp", "purge", "purgelogs"} << 7 << true << std::string();
}

void tst_tcCommandInterpreter::commandLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, level);
    QFETCH(bool, shell);
    QFETCH(std::string, expected);

    tcCaptureTerm terminal(m_console, level);
    // One comparison covers all lines of the row, so their order and any stray output between them
    // are checked too.
    QCOMPARE(run_lines(terminal, lines, shell), expected);
}

void tst_tcCommandInterpreter::lastCommandKeepsTheCutLine()
{
    tcCaptureTerm terminal(m_console);
    // The same 100 characters as the cut row in the table: 80 that are kept, then "12" and 18
    // letters that must be dropped.
    const std::string line = "sysid" + std::string(75, ' ') + "12" + std::string(18, 'x');
    tcCommandInterpreter::execute(terminal, line.c_str(), true);
    // The stored line keeps its trailing blanks. It is the text as cut, not only the command word.
    QCOMPARE(terminal.get_last_command(), tcString(line.substr(0, 80)));

    // "!!" is never stored: it repeats the line before it.
    tcCommandInterpreter::execute(terminal, "!!", true);
    QCOMPARE(terminal.get_last_command(), tcString(line.substr(0, 80)));
    // Both runs show the id. Had the "12" come through, the output would speak of an old and a new
    // id.
    QCOMPARE(terminal.take(), std::string("System ID: 0\nSystem ID: 0\n"));

    // An unknown command is remembered all the same.
    tcCommandInterpreter::execute(terminal, "nosuch", true);
    QCOMPARE(terminal.get_last_command(), tcString("nosuch"));
}

void tst_tcCommandInterpreter::allowedCategoriesLimitTheFilter()
{
    tcCaptureTerm terminal(m_console);
    terminal.set_allowed_categories(0x24); // app and comm
    // 0x3C switches on all four categories at level 0, two more than the terminal is allowed.
    terminal.set_filter_mask(0x3C);

    // A change keeps only allowed categories, but always the level.
    QCOMPARE(run_lines(terminal, {"dbg svc 1 q", "dbg lvl 2"}, true),
             shown("OFF", "0x00000026", "lvl    2 (warn,error)\n", "app    ON\ncomm   ON\n"));

    const std::string help = run_lines(terminal, {"help dbg"}, true);
    QVERIFY(help.find("app    = ???\n") != std::string::npos);
    QVERIFY(help.find("comm   = receivers\n") != std::string::npos);
    // The name must not occur anywhere in the help, so a forbidden category is hidden and not
    // merely marked.
    QVERIFY(help.find("svc") == std::string::npos);
}

void tst_tcCommandInterpreter::osListsTheRegistry()
{
    // The thread and the mutex give the registry one entry of each kind that the test can
    // recognize. They are declared before the terminal and live until the end, so the counts do
    // not move between the command and the check.
    tcIdleThrd thread;
    QCOMPARE(thread.start(), 0);
    tcMutex mutex;
    tcCaptureTerm terminal(m_console);

    const std::string summary = run_lines(terminal, {"os"}, true);
    // Runs in parallel with `types`: entry i of one describes entry i of the other, in the order
    // of the printed lines.
    const char* const labels[] = {"Thread", "Mutex ", "Timer ", "Sem   ", "Mbx   "};
    const int32_t types[] = {OsThread, OsMutex, OsTimer, OsSem, OsMbx};
    // The numbers are read from the registry and not written down, since other objects of the
    // process are counted as well. lock_list() hands out the list locked, and the unlock_list()
    // below must follow it.
    std::string expected =
        "\n\r" + std::to_string(tcOsObject::lock_list().get_count()) + " active OS objects\r\n";
    tcOsObject::unlock_list();
    for (int i = 0; i < 5; ++i) {
        expected += QString::asprintf("%s: %5d allocated, %3d active\r\n", labels[i],
                                      tcOsObject::get_allocated(types[i]),
                                      tcOsObject::count_active(types[i]))
                        .toStdString();
    }
    QCOMPARE(summary, expected);

    const std::string threads = run_lines(terminal, {"os thr"}, true);
    // BelowNormal, given to the constructor of tcIdleThrd, is printed as -1.
    const QString threadLine =
        QString::asprintf("id: %3u, active, name: CMDPROBE pri: -1\r\n", thread.get_thread_id());
    QVERIFY2(threads.find(threadLine.toStdString()) != std::string::npos, threads.c_str());
    // rfind() with position 0 can match only at the very start, so this checks that the numbering
    // begins with 1 and that nothing comes before it.
    QVERIFY2(threads.rfind("  1: id: ", 0) == 0, threads.c_str());

    const std::string mutexes = run_lines(terminal, {"os mut"}, true);
    // A mutex without a name is listed under its serial number. Its id is blank, and the owner is
    // 0 because nobody holds it.
    const std::string mutexLine =
        "id:    , owner: 0, name: " + std::to_string(mutex.get_serial()) + "\r\n";
    QVERIFY2(mutexes.find(mutexLine) != std::string::npos, mutexes.c_str());
    // The thread is still running, so its absence shows that "os mut" lists by kind.
    QVERIFY(mutexes.find("name: CMDPROBE") == std::string::npos);
}

void tst_tcCommandInterpreter::fileCommandsReachPublishedManagers()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDate day(2024, 3, 5);
    // The 1 is the number of files to keep, which the purge below depends on.
    tcLogFileManager sys(1, 1 << 20);
    tcLioLogFileManager lio(1, 1 << 20);
    sys.set_log_dir(folder.path() + "/sys");
    lio.set_log_dir(folder.path() + "/lio");
    // A fixed day makes the file names predictable; with the real date the expected paths would
    // change daily.
    sys.set_date_source([day] { return day; });
    lio.set_date_source([day] { return day; });
    tcLoggerObjects objects;
    objects.sysFiles = &sys;
    objects.lioFiles = &lio;
    tcLoggerObjects::Publish(objects);

    tcCaptureTerm terminal(m_console);
    const QString sysFile = folder.path() + "/sys/K7Log_2024_03_05_logger_0001.txt";
    const QString lioFile = folder.path() + "/lio/K7Log_2024_03_05_lio_0001.txt";
    // The path is shown although no file has been written yet, so logfp names the file that would
    // be used next.
    QCOMPARE(run_lines(terminal, {"logfp"}, true),
             "Sys Log file path: " + sysFile.toStdString() +
                 "\nLio Log file path: " + lioFile.toStdString() + "\n");

    QCOMPARE(run_lines(terminal, {"wl"}, true),
             std::string("Buffers are empty and no log files are written.\n"));
    // The line is only buffered here. The command writes it with a line feed added and empties the
    // buffer, which the checks below follow one by one.
    sys.add_line("system line");
    QCOMPARE(run_lines(terminal, {"writelog"}, true), std::string("Wrote log files.\n"));
    QCOMPARE(read_file(sysFile), QByteArray("system line\n"));
    QCOMPARE(sys.buffered_lines(), 0);

    // The manager keeps one file: the older one goes.
    QFile older(folder.path() + "/sys/K7Log_2024_03_04_logger_0001.txt");
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.close();
    // With a limit of one file the March 4 file is removed and the March 5 file, written above,
    // stays. Both folders are reported, although the lio manager has written nothing.
    QCOMPARE(run_lines(terminal, {"purge"}, true),
             "Purged old sys logs from path: " + (folder.path() + "/sys").toStdString() +
                 "\nPurged old lio logs from path: " + (folder.path() + "/lio").toStdString() +
                 "\n");
    QVERIFY(!older.exists());
    QVERIFY(QFile::exists(sysFile));

    // Once withdrawn, the commands no longer reach them.
    tcLoggerObjects::Withdraw();
    // logfp adds nothing to this output; all of it comes from "wl".
    QCOMPARE(run_lines(terminal, {"logfp", "wl"}, true),
             std::string("tcLogFileManager is NULL.\n\nError\n"));
}

void tst_tcCommandInterpreter::writelogReportsUnwritableFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A file where the folder should be: no log file can be opened.
    const QString blocked = folder.path() + "/blocked";
    QFile blocker(blocked);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    tcLogFileManager sys(5, 1 << 20);
    tcLioLogFileManager lio(5, 1 << 20);
    sys.set_log_dir(blocked);
    lio.set_log_dir(folder.path() + "/lio");
    tcLoggerObjects objects;
    objects.sysFiles = &sys;
    objects.lioFiles = &lio;
    tcLoggerObjects::Publish(objects);

    sys.add_line("kept line");
    tcCaptureTerm terminal(m_console);
    // One manager that cannot write is enough for an error, even though the lio folder is usable.
    // The message about a missing manager does not appear, as both are published.
    QCOMPARE(run_lines(terminal, {"wl"}, true), std::string("\nError\n"));
    // A failed write must not lose the line: it stays in the buffer for a later attempt.
    QCOMPARE(sys.buffered_lines(), 1);
}

void tst_tcCommandInterpreter::nicShowsTheSystemReceiversCard()
{
    tcLogFileManager sys(5, 1 << 20);
    tcLioLogFileManager lio(5, 1 << 20);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    sys.set_log_dir(folder.path());
    lio.set_log_dir(folder.path());
    // 127.0.0.1 is the loopback card, whose hardware address is all zeros.
    tcCommLogger sysComm(0x7F000001, 0, false, 0, sys);
    tcCommLioLogger lioComm(0x7F000001, 0, lio);
    tcLoggerObjects objects;
    objects.sysComm = &sysComm;
    tcLoggerObjects::Publish(objects);

    tcCaptureTerm terminal(m_console);
    // One receiver is not enough: until the lio receiver is published too, the command answers as
    // if there were none.
    QCOMPARE(run_lines(terminal, {"nic"}, true), std::string("Logger comms aren't setup.\n"));

    objects.lioComm = &lioComm;
    tcLoggerObjects::Publish(objects);
    QCOMPARE(run_lines(terminal, {"nic"}, true),
             std::string("\nCurrently using IP Address: 127.0.0.1 MAC: 00:00:00:00:00:00\n"));
    // Done here and not left to cleanup(), which runs after the receivers, locals of this
    // function, are already destroyed.
    tcLoggerObjects::Withdraw();
}

void tst_tcCommandInterpreter::withdrawWaitsForRunningCommand()
{
    tcLogFileManager sys(5, 1 << 20);
    tcLoggerObjects objects;
    objects.sysFiles = &sys;
    tcLoggerObjects::Publish(objects);

    std::atomic<bool> withdrawn{false};
    // Declared outside the block so that it can be joined after the hold is released. A join
    // inside the block would wait for a thread that is itself waiting for the hold.
    std::thread stopper;
    {
        // Takes the place of a running command: as long as this object exists, Withdraw() must not
        // return.
        const tcLoggerObjectsHold command;
        QCOMPARE(command.get().sysFiles, &sys);
        stopper = std::thread([&withdrawn] {
            tcLoggerObjects::Withdraw();
            withdrawn = true;
        });
        // Gives the other thread time to reach Withdraw(). If that did not wait, the flag would be
        // set by now.
        QThread::msleep(100);
        QVERIFY(!withdrawn);
    }
    stopper.join();
    QVERIFY(withdrawn);
    const tcLoggerObjectsHold later;
    // A hold taken after the withdrawal still works, but finds null pointers.
    QVERIFY(later.get().sysFiles == nullptr);
}

void tst_tcCommandInterpreter::terminalsRunLinesConcurrently()
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 100;
    // All terminals exist before the first thread starts and the vector is not changed afterwards,
    // so the threads can index it without a lock.
    std::vector<std::unique_ptr<tcCaptureTerm>> terminals;
    for (int t = 0; t < kThreads; ++t)
        terminals.push_back(std::make_unique<tcCaptureTerm>(m_console));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied because the loop goes on changing it while the thread runs; the rest is
        // shared by reference and outlives the threads.
        threads.emplace_back([&, t] {
            tcCaptureTerm& terminal = *terminals[t];
            const std::string category = t % 2 ? "comm" : "app";
            for (int r = 0; r < kRounds; ++r) {
                tcCommandInterpreter::execute(terminal, ("dbg " + category + " 1").c_str(), true);
                // Repeats this terminal's own "dbg" line. A last command shared between terminals
                // could bring up the other category and spoil the count below.
                tcCommandInterpreter::execute(terminal, "!!", true);
                tcCommandInterpreter::execute(terminal, "ver", true);
                tcCommandInterpreter::execute(terminal, "os thr", true);
                tcCommandInterpreter::execute(terminal, "help", true);
                // Quiet, so it adds no display to the count, and it returns the mask to 0 for the
                // next round.
                tcCommandInterpreter::execute(terminal, ("dbg " + category + " 0 q").c_str(), true);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t) {
        const std::string text = terminals[t]->take();
        const std::string on =
            shown("OFF", t % 2 ? "0x00000020" : "0x00000004", kLevel0,
                  t % 2 ? kCommOn : "app    ON\nsvc    OFF\nmgr    OFF\ncomm   OFF\n");
        size_t found = 0;
        for (size_t at = text.find(on); at != std::string::npos; at = text.find(on, at + 1))
            ++found;
        // Each round shows the category twice, once for "dbg" and once for "!!", so 100 rounds
        // give 200. A display broken up by other output would not be found and would lower the
        // count.
        QCOMPARE(found, size_t(2 * kRounds));
        QCOMPARE(terminals[t]->get_filter_mask(), 0u);
    }
}

// The moc file has to be included after the class, because Q_OBJECT is used in a .cpp file and its
// generated code needs the full class.
QTEST_GUILESS_MAIN(tst_tcCommandInterpreter)
#include "tst_tcCommandInterpreter.moc"
