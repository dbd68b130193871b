/*
 * Checks which terminals and which log file a message reaches when it is printed through
 * LogPrint() and LogError(). A message code joins a category bit with a level in the two lowest
 * bits, and a terminal's filter has the same form. The tests start recording terminals on a
 * console, print marked messages, then look at the recorded texts and at "console.log".
 * Categories, the list of started terminals and the console count are shared by the whole process,
 * so each test builds its own console and cleanup() checks that it is gone. The last test does the
 * same with a real tcStdioTerm on a temporary file and a pipe.
 */
#include "logger/tcConsole.h"

#include "common/core/SharedHelpers.h"
#include "logger/tcConsoleLog.h"
#include "logger/tcStdioTerm.h"
#include "logger/tcTerminal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps everything the console writes to it. Writes arrive under the console mutex.
class tcRecordingTerm : public tcTerminal
{
public:
    explicit tcRecordingTerm(std::shared_ptr<tcConsoleBase> console)
        : tcTerminal(std::move(console), 0)
    {}
    // Leaving the list must happen in this destructor, while write() and m_texts still exist. A
    // message from another thread could otherwise reach a half-destroyed terminal.
    ~tcRecordingTerm() override { leave_terminal_list(); }

    // One entry per call, so the number of texts is the number of separate writes, which the tests
    // rely on.
    void write(const char* text) override { m_texts.emplace_back(text); }
    void write_str(const tcString& text) override { write(text.c_str()); }

    // Hands out the vector itself without a lock, so read it only when no other thread is
    // printing.
    const std::vector<std::string>& texts() const { return m_texts; }
    // Whether one text holds `part`.
    bool saw(const char* part) const
    {
        for (const std::string& text : m_texts) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_texts;
};

// A started terminal with the given filter.
std::unique_ptr<tcRecordingTerm> started_term(const std::shared_ptr<tcConsoleBase>& console,
                                              uint32_t filter)
{
    auto terminal = std::make_unique<tcRecordingTerm>(console);
    terminal->start();
    // Comes after start(), so that the filter asked for replaces whatever starting leaves behind.
    terminal->set_filter_mask(filter);
    return terminal;
}

// The file belongs to the process and keeps the text of earlier tests, so each test looks for a
// marker of its own. A missing file reads as empty.
QByteArray console_log_text()
{
    QFile file(tcConsoleLog::default_folder() + "/console.log");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_tcConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void terminalAcceptsByLevelAndCategory_data();
    void terminalAcceptsByLevelAndCategory();
    void printReachesMatchingTerminalsAndFile();
    void errorReachesEveryTerminalAndFile();
    void unwantedMessageIsNotFiled();
    void levelsOutsideRangePrintNothing();
    void categoryRegistration();
    void thirtyFirstCategoryFails();
    void lastConsoleUninstallsAndFreesCategories();
    void terminalListFollowsStartAndDestruction();
    void resetValues();
    void termPrintfWritesPlainText();
    void messagesOfThreadsDoNotInterleave();
    void stdioTermPrintsTextUnchanged();

private:
    QTemporaryDir m_appData;
};

void tst_tcConsole::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // "console.log" is made on the first filed message of the process, under this folder.
    qputenv("K7_COMMON_APPDATA", m_appData.path().toUtf8());
}

void tst_tcConsole::cleanup()
{
    // Every test builds its own console; none may leave the process-wide state behind.
    QCOMPARE(tcConsoleBase::get_console_count(), 0);
}

void tst_tcConsole::terminalAcceptsByLevelAndCategory_data()
{
    QTest::addColumn<uint32_t>("filter");
    QTest::addColumn<uint32_t>("code");
    QTest::addColumn<bool>("accepted");

    // Any two category bits would do here, as nothing is registered: accepts() works on the bare
    // numbers.
    const uint32_t comm = 0x20;
    const uint32_t svc = 0x08;
    QTest::newRow("same category, same level") << (comm | 0) << (comm | 0) << true;
    // The filter's level is a lower limit: 0x21 turns away 0x20 (level 0) but takes 0x23 (level 3)
    // in the next row.
    QTest::newRow("level below the filter") << (comm | 1) << (comm | 0) << false;
    QTest::newRow("level above the filter") << (comm | 1) << (comm | 3) << true;
    QTest::newRow("other category") << (svc | 0) << (comm | 0) << false;
    // One common category is enough: 0x2A and 0x22 share 0x20, and their levels are equal.
    QTest::newRow("one of several categories") << (svc | comm | 2) << (comm | 2) << true;
    // Level 3 alone does not help; a code without a category bit matches no category.
    QTest::newRow("no category in the code") << (comm | 0) << 3u << false;
    // Errors pass even with an empty filter, which would stop any category message.
    QTest::newRow("error print, empty filter") << 0u << tcConsoleBase::kErrorCode << true;
    QTest::newRow("error print, level 3 filter") << 3u << tcConsoleBase::kErrorCode << true;
}

void tst_tcConsole::terminalAcceptsByLevelAndCategory()
{
    QFETCH(uint32_t, filter);
    QFETCH(uint32_t, code);
    QFETCH(bool, accepted);

    // The terminal is never started, since accepting depends on its filter and not on its place in
    // the list.
    tcRecordingTerm terminal(std::make_shared<tcConsoleBase>());
    terminal.set_filter_mask(filter);
    QCOMPARE(terminal.accepts(code), accepted);
}

void tst_tcConsole::printReachesMatchingTerminalsAndFile()
{
    auto console = std::make_shared<tcConsoleBase>();
    // On a new console svc becomes 0x4 and comm 0x8, so the message below has the code 0x8. It
    // fits the filter 0x8, is too low for 0x9 and misses the category of 0x4.
    const uint32_t svc = tcConsoleBase::add_dbg_flag_table("svc");
    const uint32_t comm = tcConsoleBase::add_dbg_flag_table("comm");
    auto commDebug = started_term(console, comm | 0);
    auto commInfo = started_term(console, comm | 1);
    auto svcOnly = started_term(console, svc | 0);

    // The category goes in by address, which lets a caller pass null for no category.
    LogPrint(&comm, 0, "packet %d of %s\n", 7, "comm-debug-marker");

    QCOMPARE(commDebug->texts().size(), size_t(1));
    const QString shown = QString::fromStdString(commDebug->texts().front());
    // The text is preceded by a number in brackets that changes from run to run, so it is matched
    // by its form: digits, a point and three decimals.
    QVERIFY2(QRegularExpression("^\\[\\d+\\.\\d{3}\\] packet 7 of comm-debug-marker\n$")
                 .match(shown)
                 .hasMatch(),
             qPrintable(shown));
    QVERIFY(commInfo->texts().empty());
    QVERIFY(svcOnly->texts().empty());
    // The file is searched for the exact text the terminal got, number in brackets included, so
    // both must come from one formatting.
    QVERIFY(console_log_text().contains(shown.toUtf8()));
}

void tst_tcConsole::errorReachesEveryTerminalAndFile()
{
    auto console = std::make_shared<tcConsoleBase>();
    // Neither filter names a category, so a LogPrint() message would reach neither of these
    // terminals.
    auto silent = started_term(console, 0);
    auto levelThree = started_term(console, 3);

    QCOMPARE(LogError("error-marker %s\n", "x"), 0);

    QVERIFY(silent->saw("error-marker x\n"));
    QVERIFY(levelThree->saw("error-marker x\n"));
    QVERIFY(console_log_text().contains("error-marker x\n"));
}

void tst_tcConsole::unwantedMessageIsNotFiled()
{
    auto console = std::make_shared<tcConsoleBase>();
    const uint32_t app = tcConsoleBase::add_dbg_flag_table("app");
    auto terminal = started_term(console, app | 1);

    // Level 0 is below the terminal's level 1. The message after it has the highest level but no
    // category, so both are refused, each for a different reason.
    LogPrint(&app, 0, "unwanted-marker\n");
    LogPrint(nullptr, 3, "no-category-marker\n");

    QVERIFY(terminal->texts().empty());
    const QByteArray filed = console_log_text();
    // What no terminal accepts is not filed either; the file is not a complete record of the
    // calls.
    QVERIFY(!filed.contains("unwanted-marker"));
    QVERIFY(!filed.contains("no-category-marker"));
}

void tst_tcConsole::levelsOutsideRangePrintNothing()
{
    auto console = std::make_shared<tcConsoleBase>();
    const uint32_t app = tcConsoleBase::add_dbg_flag_table("app");
    auto terminal = started_term(console, app | 0);

    // Cut down to two bits, 4 would become 0 and -1 would become 3, and the terminal would accept
    // both. The empty list shows that such levels are dropped and not wrapped.
    LogPrint(&app, 4, "level four\n");
    LogPrint(&app, -1, "level minus one\n");
    QVERIFY(terminal->texts().empty());

    // The context's own level bits do not leak into the code.
    const uint32_t appWithLevel = app | 3;
    LogPrint(&appWithLevel, 0, "level zero\n");
    QVERIFY(terminal->saw("level zero"));
}

void tst_tcConsole::categoryRegistration()
{
    auto console = std::make_shared<tcConsoleBase>();
    // The first category gets 0x4 because the two bits below it hold the level. Each new name
    // takes the next bit.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("app"), 0x4u);
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("svc", "service"), 0x8u);
    // A name that is already known returns its old bit and uses up no new one.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("app"), 0x4u);
    QCOMPARE(tcConsoleBase::add_dbg_flag_table(""), 0u);
    // The cast picks the overload for a name; a bare nullptr would fit the table overload just as
    // well and not compile.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table(static_cast<const char*>(nullptr)), 0u);

    // svc is known already, so the table only replaces its description. mgr is new and takes the
    // next free bit, 0x10, and the empty entry ends the table.
    const tcDbgFlagEntry table[] = {{"svc", "service object"}, {"mgr", "file managers"}, {}};
    tcConsoleBase::add_dbg_flag_table(table);

    const std::vector<tcDbgFlag> flags = tcConsoleBase::get_dbg_flags();
    QCOMPARE(flags.size(), size_t(3));
    QCOMPARE(flags[0].name, tcString("app"));
    QCOMPARE(flags[0].description, tcString("???"));
    QCOMPARE(flags[1].description, tcString("service object"));
    QCOMPARE(flags[2].name, tcString("mgr"));
    QCOMPARE(flags[2].mask, 0x10u);
}

void tst_tcConsole::thirtyFirstCategoryFails()
{
    auto console = std::make_shared<tcConsoleBase>();
    auto terminal = started_term(console, 0);
    uint32_t last = 0;
    for (int i = 0; i < tcConsoleBase::kMaxDbgFlags; ++i)
        last = tcConsoleBase::add_dbg_flag_table(QByteArray::number(i).constData());
    // 32 bits less two for the level leave room for 30 categories. The names "0" to "29" take bits
    // 2 to 31, so the last one is 0x80000000.
    QCOMPARE(last, 0x80000000u);

    // A refused name gets 0, a mask that matches no filter. The failure is also reported as an
    // error, which is why a terminal with filter 0 sees it.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("extra"), 0u);
    QVERIFY(
        terminal->saw("ERROR: tcConsole::add_dbg_flag_table - \"extra\"- Too many debug flags.\n"));
    QCOMPARE(tcConsoleBase::get_dbg_flags().size(), size_t(tcConsoleBase::kMaxDbgFlags));
    // A known name still answers.
    QCOMPARE(tcConsoleBase::add_dbg_flag_table("0"), 0x4u);
}

void tst_tcConsole::lastConsoleUninstallsAndFreesCategories()
{
    auto console = std::make_shared<tcConsoleBase>();
    QVERIFY(tcConsoleBase::add_dbg_flag_table("app") != 0);
    auto first = std::make_unique<tcRecordingTerm>(console);
    auto second = std::make_unique<tcRecordingTerm>(console);
    // Drops the test's own reference; from here on only the two terminals keep the console alive.
    console.reset();

    // Terminals share their console: it lives until the last of them is gone.
    first.reset();
    QCOMPARE(tcConsoleBase::get_console_count(), 1);
    second->start();
    // The return value is 0 here and also below with no console, so it does not tell whether a
    // message was shown.
    QCOMPARE(LogError("still-installed\n"), 0);
    QVERIFY(second->saw("still-installed"));
    QCOMPARE(tcConsoleBase::get_dbg_flags().size(), size_t(1));

    second.reset();
    QCOMPARE(tcConsoleBase::get_console_count(), 0);
    QVERIFY(tcConsoleBase::get_dbg_flags().empty());

    // With no console object the print functions are gone: even a listed terminal sees nothing.
    tcRecordingTerm orphan(nullptr);
    orphan.start();
    QCOMPARE(LogError("no-console-marker\n"), 0);
    // All 30 category bits, with the level bits left at 0.
    const uint32_t any = 0xFFFFFFFC;
    LogPrint(&any, 3, "no-console-marker\n");
    QVERIFY(orphan.texts().empty());
    QVERIFY(!console_log_text().contains("no-console-marker"));
}

void tst_tcConsole::terminalListFollowsStartAndDestruction()
{
    auto console = std::make_shared<tcConsoleBase>();
    auto terminal = std::make_unique<tcRecordingTerm>(console);
    auto other = started_term(console, 0);

    QCOMPARE(LogError("before-start\n"), 0);
    QVERIFY(terminal->texts().empty());

    terminal->start();
    // The second call must not list the terminal again, or the next error would be written to it
    // twice; the check expects one text.
    terminal->start();
    QCOMPARE(LogError("after-start\n"), 0);
    QCOMPARE(terminal->texts().size(), size_t(1));

    // A destroyed terminal has left the list; the sanitizer build catches a write to it.
    terminal.reset();
    QCOMPARE(LogError("after-destruction\n"), 0);
    // The terminal that remains still gets messages, so removing one entry has not damaged the
    // list.
    QVERIFY(other->saw("after-destruction"));
}

void tst_tcConsole::resetValues()
{
    tcRecordingTerm terminal(std::make_shared<tcConsoleBase>());
    QCOMPARE(terminal.get_access_level(), 0);
    // Each value is first moved away from the one that reset() should give, so that the checks
    // below cannot pass by chance.
    terminal.set_filter_mask(0x23);
    terminal.set_allowed_categories(0x0C);
    terminal.set_asynchlock(true);
    terminal.set_last_command(tcString(std::string(100, 'x')));
    QCOMPARE(terminal.get_last_command().Length(), tcTerminal::kLastCommandLength);

    terminal.reset();
    // reset() does not return to the level 0 the terminal was built with but sets 7.
    QCOMPARE(terminal.get_access_level(), 7);
    QCOMPARE(terminal.get_filter_mask(), 0u);
    QCOMPARE(terminal.get_allowed_categories(), 0xFFFFFFFFu);
    QCOMPARE(terminal.get_asynchlock(), false);
    QCOMPARE(terminal.get_last_command(), tcString(""));
}

void tst_tcConsole::termPrintfWritesPlainText()
{
    auto console = std::make_shared<tcConsoleBase>();
    auto terminal = started_term(console, 0);

    tcConsoleBase::term_printf(*terminal, "%d%% term-printf-marker\n", 50);

    // Compared as a whole: one write, "%%" turned into "%", and no number in brackets in front.
    // The filter of 0 does not matter, as the text goes straight to the given terminal.
    QCOMPARE(terminal->texts(), std::vector<std::string>{"50% term-printf-marker\n"});
    QVERIFY(!console_log_text().contains("term-printf-marker"));
}

void tst_tcConsole::messagesOfThreadsDoNotInterleave()
{
    auto console = std::make_shared<tcConsoleBase>();
    auto terminal = started_term(console, 0);
    constexpr int kThreads = 4;
    constexpr int kMessages = 200;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int m = 0; m < kMessages; ++m)
                LogError("thread %d message %d\n", t, m);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // 4 threads with 200 messages each make 800 texts. The vector has no lock of its own, so a
    // missing or damaged entry would mean that two writes overlapped.
    QCOMPARE(terminal->texts().size(), size_t(kThreads * kMessages));
    // Allows one digit for the thread, which is enough while kThreads is at most 10.
    const QRegularExpression whole("^\\[\\d+\\.\\d{3}\\] thread \\d message \\d+\n$");
    for (const std::string& text : terminal->texts())
        QVERIFY2(whole.match(QString::fromStdString(text)).hasMatch(), text.c_str());
}

void tst_tcConsole::stdioTermPrintsTextUnchanged()
{
    // The file has no name and goes away when closed; the smart pointer closes it also when a
    // check fails and the test returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), &std::fclose);
    QVERIFY(out);
    // Kept open, so the terminal's reading thread waits for input all along.
    int input[2] = {-1, -1};
    QVERIFY(pipe(input) == 0);
    auto console = std::make_shared<tcConsoleBase>();
    const uint32_t app = tcConsoleBase::add_dbg_flag_table("app");
    {
        // The inner block ends the terminal before the output is read back and before the pipe it
        // reads from is closed.
        tcStdioTerm terminal(console, fileno(out.get()), input[0]);
        terminal.start();
        QCOMPARE(terminal.get_filter_mask(), 1u);

        // Holds "%" signs on purpose: used as a format, the text would come out changed and "%s"
        // would read an argument that was not given.
        terminal.write_str("100% done %s\n");
        // The filter is 1, a level without any category, so even level 3 of app is held back.
        LogPrint(&app, 3, "filtered out\n");
        // The "%d" arrives through an argument and must be printed as it stands; formatting the
        // finished message a second time would replace it.
        QCOMPARE(LogError("%s", "error %d shown\n"), 0);
    }

    // The terminal wrote through the same open file, which leaves the position at the end, so
    // reading has to go back to the start.
    std::rewind(out.get());
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof(buffer) - 1, out.get());
    close(input[0]);
    close(input[1]);
    // The reading thread's prompt comes at a time of its own.
    QString shown = QString::fromLatin1(buffer, static_cast<int>(length));
    // The prompt can fall anywhere in the output, even inside another text. It is counted once and
    // then removed, so that the rest can be matched in a fixed order.
    QCOMPARE(shown.count("-> "), 1);
    shown.remove("-> ");
    // A console of the base kind does not know "ver", which it runs when it greets.
    QVERIFY2(QRegularExpression("^\nUnrecognized Command, type help\n"
                                "\nFor a command menu, type \"help\"\n100% done %s\n"
                                "\\[\\d+\\.\\d{3}\\] error %d shown\n$")
                 .match(shown)
                 .hasMatch(),
             qPrintable(shown));
}

QTEST_GUILESS_MAIN(tst_tcConsole)
#include "tst_tcConsole.moc"
