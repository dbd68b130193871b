/*
 * Runs console commands through terminals and checks the exact text that comes back. Most tests
 * use a capture terminal, whose take() hands over the output gathered so far; the standard-input
 * tests feed a terminal from a pipe and read what it wrote to a file. The command list, the debug
 * categories, the console count and the system id are shared by the whole process, so each test
 * must release its consoles before the next begins. Terminals share ownership of their console and
 * can keep it alive after the test has dropped its own pointer.
 */
#include "logger/tcConsole.h"

#include "common/core/SharedHelpers.h"
#include "logger/tcCommandInterpreter.h"
#include "logger/tcConsoleLog.h"
#include "logger/tcStdioTerm.h"
#include "tests/logger/tcCaptureTerm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

// The complete output of the version command, including the line feed that ends the line of the
// prompt.
const std::string kVersion = "\nTelvinet IP Trell System Logger Version 3.0.8\n";
const std::string kGreeting = "\nFor a command menu, type \"help\"\n";

// Both ends of a pipe, closed when it goes.
class tcPipe
{
public:
    tcPipe() { m_ok = pipe(m_fds) == 0; }
    ~tcPipe()
    {
        close_write();
        if (m_ok)
            ::close(m_fds[0]);
    }
    bool ok() const { return m_ok; }
    int read_end() const { return m_fds[0]; }
    // True only if one write took the whole text; an empty text succeeds too, which the row
    // without input relies on.
    bool send(const std::string& text) const
    {
        return ::write(m_fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // Closing the write end is what gives the reader its end of input. The descriptor is then set
    // to -1, so the destructor's second call does not close a number that may have been reused.
    void close_write()
    {
        if (m_ok && m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
};

// What a standard-input terminal wrote to its file.
std::string file_text(const QString& path)
{
    // An unreadable file gives an empty string, so the callers' search for the prompt fails or
    // goes on waiting.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

class tst_tcCommandConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void attachRunsVersionAndSetsTheFilter();
    void baseConsoleKnowsOnlyItsCommands();
    void commandListLivesWithTheConsoles();
    void withheldOutputReachesNoTerminal();
    void withholdingWaitsForPrintsInProgress();
    void stdioRunsInputLines_data();
    void stdioRunsInputLines();
    void stdioStopsWhileWaitingForInput();

private:
    QString out_path() const { return m_appData.filePath("stdio-out.txt"); }

    // Lives as long as the test object, so files in it, console.log included, are shared by the
    // tests.
    QTemporaryDir m_appData;
};

void tst_tcCommandConsole::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // Set before the first console is made, so that what the tests log lands in the temporary
    // directory.
    qputenv("K7_COMMON_APPDATA", m_appData.path().toUtf8());
}

void tst_tcCommandConsole::init()
{
    // The system id is process-wide; every test starts from 0.
    auto console = std::make_shared<tcConsole>();
    // The command's output goes to this scratch terminal. It and its console are gone when init
    // returns, so the test still creates the first console.
    tcCaptureTerm scratch(console);
    tcCommandInterpreter::execute(scratch, "sysid 0", true);
}

void tst_tcCommandConsole::cleanup()
{
    // A console left over here would carry its commands into the next test.
    QCOMPARE(tcConsoleBase::get_console_count(), 0);
}

void tst_tcCommandConsole::attachRunsVersionAndSetsTheFilter()
{
    auto console = std::make_shared<tcConsole>();
    // As the program registers its first category before any terminal starts.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("app"), 0x4u);
    tcCaptureTerm terminal(console);
    // Starting from mask 1 shows how attaching changes it: the first setting gives 0x1 + 0x8 =
    // 0x9, and by the last one bit 0x1 is gone.
    terminal.set_filter_mask(1);

    console->on_attach(terminal);

    const std::string text = terminal.take();
    QVERIFY2(text.rfind(kVersion + kGreeting + "\nasynchlock  OFF\nFILTER MASK 0x00000009\n", 0) ==
                 0,
             text.c_str());
    // The four settings are shown as they are made; the last shows the result.
    const std::string last = "\nasynchlock  OFF\nFILTER MASK 0x00000038\n"
                             "lvl    0 (dbg,info,warn,error)\n"
                             "app    OFF\nsvc    ON\nmgr    ON\ncomm   ON\n\n";
    // Compares the end of the text. The size check comes first because the unsigned subtraction
    // would wrap around for a shorter text.
    QVERIFY2(text.size() > last.size() && text.substr(text.size() - last.size()) == last,
             text.c_str());
    // svc 0x8, mgr 0x10 and comm 0x20 add up to 0x38; app, 0x4, stays off.
    QCOMPARE(terminal.get_filter_mask(), 0x38u);

    // The categories keep the masks of the program's order of registration.
    const std::vector<tcDbgFlag> flags = tcConsoleBase::get_dbg_flags();
    QCOMPARE(flags.size(), size_t(4));
    QCOMPARE(flags[3].name, tcString("comm"));
    QCOMPARE(flags[3].mask, 0x20u);
}

void tst_tcCommandConsole::baseConsoleKnowsOnlyItsCommands()
{
    auto console = std::make_shared<tcConsoleBase>();
    tcCaptureTerm terminal(console);

    console->on_attach(terminal);
    // Attaching runs the version command here too, but the base console does not know it, so the
    // error text stands before the greeting.
    QCOMPARE(terminal.take(), "\nUnrecognized Command, type help\n" + kGreeting);

    tcCommandInterpreter::execute(terminal, "help", true);
    const std::string list = terminal.take();
    QVERIFY2(list.find("\ndbg          help         os           \n") != std::string::npos,
             list.c_str());
}

void tst_tcCommandConsole::commandListLivesWithTheConsoles()
{
    {
        // The first console registers the commands for the process. The terminal belongs to the
        // second, of the base kind, and can still run "v" after the first is gone.
        auto first = std::make_shared<tcConsole>();
        auto second = std::make_shared<tcConsoleBase>();
        tcCaptureTerm terminal(second);
        first.reset();
        second.reset();
        // The terminal still holds its console, and with it the commands.
        QCOMPARE(tcConsoleBase::get_console_count(), 1);
        tcCommandInterpreter::execute(terminal, "v", true);
        QCOMPARE(terminal.take(), kVersion);
    }

    // The last console took the list with it; a new first console of the base kind registers
    // only its own commands.
    auto console = std::make_shared<tcConsoleBase>();
    tcCaptureTerm terminal(console);
    tcCommandInterpreter::execute(terminal, "v", true);
    QCOMPARE(terminal.take(), std::string("\nUnrecognized Command, type help\n"));
}

void tst_tcCommandConsole::withheldOutputReachesNoTerminal()
{
    auto console = std::make_shared<tcConsoleBase>();
    const uint32_t app = tcConsoleBase::add_dbg_flag_table("app");
    tcCaptureTerm terminal(console);
    terminal.start();
    // With its category switched on, the print below can be missing only because output is
    // withheld.
    terminal.set_filter_mask(app);
    QVERIFY(terminal.is_output_allowed());

    terminal.set_output_allowed(false);
    QVERIFY(!terminal.accepts(tcConsoleBase::kErrorCode));
    LogError("withheld-error\n");
    LogPrint(&app, 3, "withheld-print\n");
    QCOMPARE(terminal.take(), std::string());
    // The file still keeps every error print.
    QFile log(tcConsoleLog::default_folder() + "/console.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("withheld-error"));

    // Nor does a reset bring it back.
    terminal.reset();
    LogError("after-reset\n");
    QCOMPARE(terminal.take(), std::string());

    terminal.set_output_allowed(true);
    // Shows that the terminal does receive errors, so the silence above came from withholding.
    LogError("allowed-error\n");
    QVERIFY(terminal.take().find("allowed-error\n") != std::string::npos);
}

void tst_tcCommandConsole::withholdingWaitsForPrintsInProgress()
{
    auto console = std::make_shared<tcConsoleBase>();
    tcCaptureTerm terminal(console);
    terminal.start();
    std::atomic<bool> running{true};
    std::atomic<int> printed{0};
    std::thread printer([&running, &printed] {
        while (running) {
            LogError("flood\n");
            ++printed;
        }
    });
    // Ensures that the flood is running, so that withholding is likely to meet a print in
    // progress.
    QTRY_VERIFY(printed.load() > 10);

    terminal.set_output_allowed(false);
    // Empties the terminal after set_output_allowed has returned. A print still under way at that
    // point could add text later and would be caught by the last check.
    QVERIFY(!terminal.take().empty());
    const int before = printed.load();
    // The printer must go on for more than ten further prints; otherwise an empty terminal would
    // prove nothing.
    QTRY_VERIFY(printed.load() > before + 10);
    running = false;
    printer.join();
    QCOMPARE(terminal.take(), std::string());
}

void tst_tcCommandConsole::stdioRunsInputLines_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // An empty line just brings a new prompt, and the carriage return before the line feed is not
    // part of the argument.
    QTest::newRow("lines and prompts")
        << "ver\n\nsysid 5\r\n"
        << QString::fromStdString("-> " + kVersion +
                                  "-> \n-> Old System ID: 0\nNew System ID: 5\n-> ");
    // "sysid" and 75 blanks make 80 characters, so "ver" lies beyond what is taken as the command.
    // No version text may appear, and the next line runs normally.
    QTest::newRow("long line: the rest is not a command")
        << "sysid" + QString(75, ' ') + "ver\nsysid\n"
        << "-> System ID: 0\n-> System ID: 0\n-> ";
    // Two arguments do not set the id, so it is still 0 when the unfinished last line runs at the
    // end of input.
    QTest::newRow("last line without line feed") << "sysid 3 4\nsysid"
                                                 << "-> System ID: 0\n-> System ID: 0\n-> ";
    QTest::newRow("no input") << ""
                              << "-> ";
}

void tst_tcCommandConsole::stdioRunsInputLines()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    tcPipe pipe;
    QVERIFY(pipe.ok());
    FILE* out = std::fopen(QFile::encodeName(out_path()).constData(), "w");
    QVERIFY(out);
    {
        auto console = std::make_shared<tcConsole>();
        // The pipe and the output file are declared outside this block, so both stay open until
        // the terminal is destroyed.
        tcStdioTerm terminal(console, fileno(out), pipe.read_end());
        terminal.start();
        QVERIFY(pipe.send(input.toStdString()));
        pipe.close_write();
        QTRY_VERIFY(terminal.input_ended());
    }
    std::fclose(out);

    const std::string text = file_text(out_path());
    // What was written before the first prompt is skipped; from there on the text must match to
    // its end.
    const size_t prompt = text.find("-> ");
    QVERIFY2(prompt != std::string::npos, text.c_str());
    QCOMPARE(QString::fromStdString(text.substr(prompt)), expected);
}

void tst_tcCommandConsole::stdioStopsWhileWaitingForInput()
{
    tcPipe pipe;
    QVERIFY(pipe.ok());
    FILE* out = std::fopen(QFile::encodeName(out_path()).constData(), "w");
    QVERIFY(out);
    QElapsedTimer timer;
    {
        auto console = std::make_shared<tcConsoleBase>();
        tcStdioTerm terminal(console, fileno(out), pipe.read_end());
        terminal.start();
        // The prompt shows that the terminal has got as far as input. The write end stays open, so
        // no end of input can wake it.
        QTRY_VERIFY(file_text(out_path()).find("-> ") != std::string::npos);
        QVERIFY(!terminal.input_ended());
        // Started as the last statement of the block, so it measures only how long destroying the
        // terminal and its console takes.
        timer.start();
    }
    QVERIFY2(timer.elapsed() < 1000, QByteArray::number(timer.elapsed()).constData());
    std::fclose(out);
}

QTEST_GUILESS_MAIN(tst_tcCommandConsole)
#include "tst_tcCommandConsole.moc"
