// Runs in the private test network (scripts/in-test-network): `lo` carries multicast there, and
// the real log ports 52001 and 52008 are free.
#include "logger/tcCommLogger.h"

#include "common/platform/McastSocket.h"
#include "logger/tcLogFileManager.h"
#include "tests/support/tcLogHookCapture.h"

#include <QtTest>

#include <memory>
#include <optional>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kMaxFiles = 30;
// 500 << 20 is 524288000, which still fits in 32 bits. The few short lines a test writes stay far
// below it, so the expected files keep the sequence number 0001.
constexpr uint32_t kMaxBytes = 500u << 20;

// The logger's clock and date in these tests; the senders' stamps differ from it.
const tcLocalTime kNow{2021, 7, 30, 9, 8, 7, 6};
// The two logs are stamped differently: a four-digit year and 23 characters for the system log, a
// two-digit year and 21 characters for the LIO log. Both literals spell out kNow, so a change
// there must be repeated here and in the dates of the two file names.
const QByteArray kSystemStamp = "07/30/2021 09:08:07.006";
const QByteArray kLioStamp = "07/30/21 09:08:07.006";
const QString kSystemFile = QStringLiteral("K7Log_2021_07_30_logger_0001.txt");
const QString kLioFile = QStringLiteral("K7Log_2021_07_30_lio_0001.txt");

// A log datagram as the desktop program writes it: header words 0, 10 and the system id, the
// text and its NUL.
QByteArray datagram(const QByteArray& text, bool nul = true)
{
    // The first two bytes, 4c 4f, are the letters "LO"; the rows and tests for a wrong magic put
    // other letters there. The text is a QByteArray, so a NUL inside it survives the
    // concatenation.
    QByteArray bytes = QByteArray::fromHex("4c4f0000000a0007") + text;
    if (nul)
        bytes.append('\0');
    return bytes;
}

// Binds to port 0, so the kernel picks an unused port, and returns its number; 0 means that the
// socket could not be opened or bound. Tests that call rx_packet or forward directly build their
// receivers on such a port to stay off the real log ports.
uint16_t free_port()
{
    tcMcastSocket socket;
    if (!socket.Open() || !socket.Bind(0, 0))
        return 0;
    return socket.LocalPort();
}

// A file that cannot be opened gives an empty list, so a test can expect no lines for a dropped
// datagram whether or not the log file was ever created.
QList<QByteArray> file_lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last line feed. Just that one
    // piece is removed, so an unwanted blank line in the log still shows up in a comparison.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Keeps the order of the lines, so the result can be compared with an expected list in sending
// order.
QList<QByteArray> containing(const QList<QByteArray>& lines, const QByteArray& marker)
{
    QList<QByteArray> result;
    for (const QByteArray& line : lines) {
        if (line.contains(marker))
            result << line;
    }
    return result;
}

// A UDP socket on 127.0.0.1 that collects what the system receiver relays.
struct tcRelayListener
{
    tcMcastSocket socket;
    uint16_t port = 0;

    // The port is known only after the bind, since the kernel chooses it. From then on datagrams
    // queue in the socket, so a test may send first and drain later.
    tcRelayListener()
    {
        QVERIFY(socket.Open());
        QVERIFY(socket.Bind(kLoopback, 0));
        port = socket.LocalPort();
    }

    // Everything that arrives until nothing more comes for `quietMs`.
    QList<QByteArray> drain(int quietMs)
    {
        QList<QByteArray> received;
        // More than the largest UDP payload, so a relayed datagram is never cut short here.
        QByteArray buffer(65536, '\0');
        // The wait starts afresh after each datagram: quietMs limits the gap between two of them,
        // not the total time. The last wait always runs its full length, which is the price of
        // showing that nothing more comes.
        while (socket.WaitReadable(quietMs) == tcMcastSocket::teWait::Readable) {
            const tcMcastSocket::tcReceived datagram = socket.Receive(
                reinterpret_cast<uint8_t*>(buffer.data()), static_cast<size_t>(buffer.size()));
            if (datagram.status == tcMcastSocket::teReceive::Datagram)
                received << buffer.left(static_cast<int>(datagram.length));
        }
        return received;
    }
};

struct tcSender
{
    tcMcastSocket socket;

    tcSender()
    {
        QVERIFY(socket.Open());
        // Multicast goes out through `lo` and is looped back to this host; without both settings
        // the receivers in this same process could miss it.
        QVERIFY(socket.SetMulticastInterface(kLoopback));
        QVERIFY(socket.SetMulticastLoop(true));
    }

    void send(uint16_t port, const QByteArray& bytes)
    {
        // A datagram counts as sent only when its full length is reported.
        QCOMPARE(socket.SendTo(LogDatagram::kGroup, port, bytes.constData(),
                               static_cast<size_t>(bytes.size())),
                 static_cast<ssize_t>(bytes.size()));
    }
};

} // namespace

// QtTest calls init and cleanup around each test function and each of its data rows, so a row
// starts with an empty directory, new managers and no earlier reports. Receivers write into the
// managers, and the tests then flush and read the files back.
class tst_tcCommLogger : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The receivers are given these managers by reference. They are locals of the test functions,
    // so they are gone before cleanup destroys the managers.
    std::unique_ptr<tcLogFileManager> m_systemFiles;
    std::unique_ptr<tcLioLogFileManager> m_lioFiles;
    std::optional<tcLogHookCapture> m_reports;

    QString system_path() const { return m_dir->filePath(QStringLiteral("System/") + kSystemFile); }
    QString lio_path() const { return m_dir->filePath(QStringLiteral("Lio/") + kLioFile); }

    // Writes what the managers hold and reads the day's files back.
    QList<QByteArray> system_lines()
    {
        // Flushing here makes the result independent of when the manager would write by itself.
        // The return value is ignored because the lines read back decide the test, and endToEnd
        // calls this repeatedly while it waits.
        static_cast<void>(m_systemFiles->flush(false));
        return file_lines(system_path());
    }

    QList<QByteArray> lio_lines()
    {
        static_cast<void>(m_lioFiles->flush(false));
        return file_lines(lio_path());
    }

    // The reports about bad datagrams.
    QStringList packet_reports() const
    {
        // Both kinds of report, "Invalid log packet header" and "Small log packet", contain this
        // text. Other messages caught meanwhile, such as those about sockets, are left out of the
        // exact comparisons.
        return m_reports->Lines().filter(QStringLiteral("log packet"));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_systemFiles = std::make_unique<tcLogFileManager>(kMaxFiles, kMaxBytes);
        m_systemFiles->set_log_dir(m_dir->filePath(QStringLiteral("System")));
        m_lioFiles = std::make_unique<tcLioLogFileManager>(kMaxFiles, kMaxBytes);
        m_lioFiles->set_log_dir(m_dir->filePath(QStringLiteral("Lio")));
        for (tcLogFileManager* files :
             std::initializer_list<tcLogFileManager*>{m_systemFiles.get(), m_lioFiles.get()}) {
            // The managers' date is fixed to the day of kNow, so the file names do not depend on
            // the day of the run. Directory and date are both set before the sequence is
            // initialised.
            files->set_date_source([] { return QDate(2021, 7, 30); });
            files->init_sequence();
        }
        m_reports.emplace();
    }

    void cleanup()
    {
        // Reverse order of init for the directory: the managers go first because their log files
        // lie inside it.
        m_reports.reset();
        m_systemFiles.reset();
        m_lioFiles.reset();
        m_dir.reset();
    }

    void timeStamps()
    {
        QCOMPARE(QByteArray(make_time_stamp(kNow).c_str()), kLioStamp);
        QCOMPARE(make_time_stamp(kNow).Length(), 21);
        QCOMPARE(QByteArray(make_system_time_stamp(kNow).c_str()), kSystemStamp);

        const QDateTime before = QDateTime::currentDateTime();
        const tcLocalTime now = LocalTimeNow();
        const QDateTime after = QDateTime::currentDateTime();
        // The system form is parsed back because its four-digit year leaves no doubt about the
        // century.
        const QDateTime read = QDateTime::fromString(make_system_time_stamp(now).toQString(),
                                                     QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz"));
        QVERIFY(read.isValid());
        // The stamp must lie between two readings of Qt's clock. One millisecond of slack is
        // allowed at the lower end, as the two clocks may round differently.
        QVERIFY(before.addMSecs(-1) <= read && read <= after);
    }

    // What the system receiver writes for one datagram handed to it, and what it reports.
    void systemLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("report");

        // Splitting at colons, the sender's stamp fills three fields, here "12/31/2020 23", "59"
        // and "58.999". The receiver keeps the first field, puts its own stamp in place of the
        // next three, and keeps what follows the fourth colon unchanged.
        QTest::newRow("desktop line")
            << datagram("000 \"GUI     \":12/31/2020 23:59:58.999: Logger  : [2] started")
            << QList<QByteArray>{"000 \"GUI     \":" + kSystemStamp + ": Logger  : [2] started"}
            << QString();
        QTest::newRow("colons in the message stay")
            << datagram("007 \"MOD\":01/02/2021 03:04:05.678:Route:a:b::c")
            << QList<QByteArray>{"007 \"MOD\":" + kSystemStamp + ":Route:a:b::c"} << QString();
        // With fewer than four colons there is no message part: what follows the first field is
        // dropped, and the line ends with the stamp, without a closing colon.
        QTest::newRow("three fields")
            << datagram("a:b:c") << QList<QByteArray>{"a:" + kSystemStamp} << QString();
        QTest::newRow("two fields")
            << datagram("a:b") << QList<QByteArray>{"a:" + kSystemStamp} << QString();
        QTest::newRow("no colon") << datagram("plain") << QList<QByteArray>{"plain:" + kSystemStamp}
                                  << QString();
        // Four colons make five empty fields, so the closing colon is there although the message
        // after it is empty.
        QTest::newRow("only colons")
            << datagram("::::") << QList<QByteArray>{":" + kSystemStamp + ":"} << QString();
        QTest::newRow("empty text")
            << datagram("") << QList<QByteArray>{":" + kSystemStamp} << QString();
        // Eight bytes are the shortest datagram that is accepted; it gives a line with an empty
        // first field.
        QTest::newRow("header only")
            << datagram("", false) << QList<QByteArray>{":" + kSystemStamp} << QString();
        QTest::newRow("no NUL") << datagram("x:t:t:t:end", false)
                                << QList<QByteArray>{"x:" + kSystemStamp + ":end"} << QString();
        // The NUL is added as a separate QByteArray because a string literal converted to
        // QByteArray would end at it.
        QTest::newRow("text after a NUL is ignored")
            << datagram(QByteArray("x:t:t:t:end") + QByteArray(1, '\0') + "hidden:more")
            << QList<QByteArray>{"x:" + kSystemStamp + ":end"} << QString();
        // The text is read as UTF-8 and written as Latin-1: c3 a9 becomes the single byte e9, the
        // euro sign has no Latin-1 code, and ff is not valid UTF-8.
        QTest::newRow("Latin-1 kept, the rest becomes ?")
            << datagram("caf\xc3\xa9 \xe2\x82\xac \xff:t:t:t:m")
            << QList<QByteArray>{"caf\xe9 ? ?:" + kSystemStamp + ":m"} << QString();
        QTest::newRow("line feeds go")
            << datagram("a\nb:t:t:t:c\n") << QList<QByteArray>{"ab:" + kSystemStamp + ":c"}
            << QString();
        // Escape, tab, 01 and 1f each become one question mark, while 7f is kept. Replacing the
        // carriage return keeps a sender from making its text look like a line of its own.
        QTest::newRow("other control characters become ?")
            << datagram("a\rforged:t:t:t:\x1b[2J\tx\x01\x1f\x7f")
            << QList<QByteArray>{"a?forged:" + kSystemStamp + ":?[2J?x??\x7f"} << QString();
        QTest::newRow("wrong magic")
            << QByteArray::fromHex("4c58000000000000") + "text:t:t:t:m" << QList<QByteArray>{}
            << QStringLiteral("Invalid log packet header received from ip 2130706433\n");
        // One byte less than the header. The magic is right here, so the length alone causes the
        // report.
        QTest::newRow("seven bytes")
            << QByteArray::fromHex("4c4f0000000000") << QList<QByteArray>{}
            << QStringLiteral("Small log packet received: len: 7 from ip: 2130706433\n");
        QTest::newRow("one byte") << QByteArray("L") << QList<QByteArray>{}
                                  << QStringLiteral(
                                         "Small log packet received: len: 1 from ip: 2130706433\n");
    }

    void systemLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, report);
        // Forwarding is off and the clock is fixed. The datagram goes straight into rx_packet, so
        // the row does not depend on the network.
        tcCommLogger receiver(kLoopback, free_port(), false, 0, *m_systemFiles,
                              [] { return kNow; });
        receiver.rx_packet(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()), kLoopback);
        QCOMPARE(system_lines(), lines);
        // An empty report column means that no report at all is expected; otherwise there must be
        // exactly one.
        QCOMPARE(packet_reports(), report.isEmpty() ? QStringList() : QStringList{report});
    }

    // What the LIO receiver writes for one datagram handed to it; it reports nothing.
    void lioLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");

        // After the first colon the receiver skips 18 characters, the length of "07/30/20 14:03:05
        // " with its trailing blank. It writes its own stamp there and keeps the rest, which here
        // starts with the second separator colon.
        QTest::newRow("sender stamp replaced")
            << datagram("Trell 5:07/30/20 14:03:05 : Input 3 on")
            << QList<QByteArray>{"Trell 5:" + kLioStamp + ": Input 3 on"};
        QTest::newRow("no colon") << datagram("whole text")
                                  << QList<QByteArray>{"whole text:" + kLioStamp};
        // With fewer than 18 characters after the colon, the whole remainder is taken as stamp and
        // dropped.
        QTest::newRow("ten characters after the colon")
            << datagram("P:0123456789") << QList<QByteArray>{"P:" + kLioStamp};
        // These 18 digits are used up entirely; the next row adds an X, the first character that
        // is kept. Together they pin the skip length from both sides.
        QTest::newRow("exactly the sender stamp")
            << datagram("P:012345678901234567") << QList<QByteArray>{"P:" + kLioStamp};
        QTest::newRow("one character more")
            << datagram("P:012345678901234567X") << QList<QByteArray>{"P:" + kLioStamp + "X"};
        QTest::newRow("no NUL") << datagram("P:012345678901234567 tail", false)
                                << QList<QByteArray>{"P:" + kLioStamp + " tail"};
        QTest::newRow("stops at a NUL")
            << datagram(QByteArray("P:012345678901234567 tail") + QByteArray(1, '\0') + "more")
            << QList<QByteArray>{"P:" + kLioStamp + " tail"};
        QTest::newRow("empty text") << datagram("") << QList<QByteArray>{":" + kLioStamp};
        QTest::newRow("control characters become ?")
            << datagram("P\r:012345678901234567 \x1b]0;x\x07\rforged")
            << QList<QByteArray>{"P?:" + kLioStamp + " ?]0;x??forged"};
        QTest::newRow("wrong magic")
            << QByteArray::fromHex("584f000000000000") + "P:012345678901234567 x"
            << QList<QByteArray>{};
        QTest::newRow("seven bytes")
            << QByteArray::fromHex("4c4f0000000000") << QList<QByteArray>{};
    }

    void lioLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);
        tcCommLioLogger receiver(kLoopback, free_port(), *m_lioFiles, [] { return kNow; });
        receiver.rx_packet(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()), kLoopback);
        QCOMPARE(lio_lines(), lines);
        QCOMPARE(packet_reports(), QStringList());
    }

    // A flood of bad datagrams gets one report per kind in each interval, and valid lines still
    // arrive.
    void badDatagramReportsAreRateLimited()
    {
        const QByteArray badMagic = QByteArray::fromHex("4c58000000000000") + "x";
        const QByteArray tooShort = QByteArray::fromHex("4c4f");
        tcCommLogger receiver(kLoopback, free_port(), false, 0, *m_systemFiles,
                              [] { return kNow; });
        // 2000 bad datagrams, each round with another source address. A new sender must not earn a
        // new report, so the limit holds per kind and not per address.
        for (int n = 0; n < 1000; ++n) {
            for (const QByteArray& bytes : {badMagic, tooShort})
                receiver.rx_packet(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()), kLoopback + n);
        }
        const QByteArray good = datagram("valid:t:t:t:line");
        receiver.rx_packet(reinterpret_cast<const uint8_t*>(good.constData()),
                           static_cast<size_t>(good.size()), kLoopback);
        // The addresses shown are those of the first round, where n is 0, and the order is that of
        // the inner loop: wrong magic first, then too short.
        QCOMPARE(packet_reports(),
                 (QStringList{"Invalid log packet header received from ip 2130706433\n",
                              "Small log packet received: len: 2 from ip: 2130706433\n"}));
        QCOMPARE(system_lines(), QList<QByteArray>{"valid:" + kSystemStamp + ":line"});
    }

    // A line stamped just before midnight goes to its own day's file, however late it is written.
    void lineGoesToTheDayOfItsStamp()
    {
        // The receiver's clock says 29 July while the managers' date source says 30 July, so the
        // file name shows which of the two decides. The lambda refers to this variable, which is
        // declared before the receiver and so outlives it.
        const tcLocalTime beforeMidnight{2021, 7, 29, 23, 59, 59, 999};
        tcCommLogger receiver(kLoopback, free_port(), false, 0, *m_systemFiles,
                              [&beforeMidnight] { return beforeMidnight; });
        const QByteArray bytes = datagram("late:t:t:t:line");
        receiver.rx_packet(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()), kLoopback);
        // The managers' own date is already 30 July.
        QVERIFY(m_systemFiles->flush(false));
        QCOMPARE(
            file_lines(m_dir->filePath(QStringLiteral("System/K7Log_2021_07_29_logger_0001.txt"))),
            QList<QByteArray>{"late:07/29/2021 23:59:59.999:line"});
        // The line must not have gone to the file of the managers' own date either.
        QVERIFY(!QFile::exists(system_path()));
    }

    // Without forwarding nothing is relayed; with it, each call sends the bytes as they are.
    void forwardResult()
    {
        tcRelayListener relay;
        // It gets the same port as the relaying one below, so only the forwarding flag can keep it
        // silent.
        tcCommLogger silent(kLoopback, free_port(), false, relay.port, *m_systemFiles);
        const uint8_t bytes[] = {1, 2, 3};
        QCOMPARE(silent.forward(bytes, sizeof bytes), -1);
        tcCommLogger relaying(kLoopback, free_port(), true, relay.port, *m_systemFiles);
        // forward does not look for a log header: three arbitrary bytes are sent on. The single
        // datagram drained afterwards also proves that the first receiver sent nothing.
        QCOMPARE(relaying.forward(bytes, sizeof bytes), 0);
        QCOMPARE(relay.drain(200), QList<QByteArray>{QByteArray("\x01\x02\x03")});
    }

    // The whole road on the real ports: datagrams multicast from another socket are relayed and
    // written by the two receivers; bad ones are dropped or converted and do not stop reception.
    // Other tests may multicast to the same ports meanwhile, so only lines and datagrams that
    // carry this run's marker count.
    void endToEnd()
    {
        // Process id and milliseconds together set this run's lines apart from those of other
        // runs.
        const QByteArray marker = "run" + QByteArray::number(QCoreApplication::applicationPid()) +
                                  "-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        tcRelayListener relay;
        tcCommLogger system(kLoopback, LogDatagram::kSystemPort, true, relay.port, *m_systemFiles,
                            [] { return kNow; });
        tcCommLioLogger lio(kLoopback, LogDatagram::kLioPort, *m_lioFiles, [] { return kNow; });
        // Multicast sent before a receiver's socket is open would be lost for good, so sending
        // waits for both.
        QTRY_VERIFY(system.is_open() && lio.is_open());

        const QByteArray good =
            datagram("000 \"GUI     \":12/31/2020 23:59:58.999: Logger  : [2] " + marker);
        // Keeps the marker and changes only the magic, so a wrongly written line would be found
        // and counted.
        const QByteArray badMagic = "LX" + good.mid(2);
        // More than 2100 bytes with a valid header: neither written nor relayed, but met as a read
        // error, as the checks below show.
        const QByteArray oversized = datagram(marker + ":" + QByteArray(2100, 'o'));
        const QByteArray notLatin1 = datagram(marker + " \xe2\x82\xac:t:t:t:euro");
        const QByteArray last = datagram(marker + " last:t:t:t:end", false);
        const QByteArray lioGood = datagram("Trell 5 " + marker + ":07/30/20 14:03:05 : In 3");
        const QByteArray lioBadMagic = "XO" + lioGood.mid(2);
        const QByteArray lioOversized = datagram("Trell 7 " + marker + QByteArray(2100, 'o'));
        const QByteArray lioLast = datagram("Trell 6 " + marker, false);
        tcSender sender;
        // A good datagram comes first and another last, with the bad ones between them. The last
        // line can appear only if reception survived the bad ones.
        for (const QByteArray& bytes :
             {good, QByteArray::fromHex("4c4f000000"), badMagic, oversized, notLatin1, last})
            sender.send(LogDatagram::kSystemPort, bytes);
        for (const QByteArray& bytes : {lioGood, lioBadMagic, lioOversized, lioLast})
            sender.send(LogDatagram::kLioPort, bytes);

        const QList<QByteArray> expectedSystem{
            "000 \"GUI     \":" + kSystemStamp + ": Logger  : [2] " + marker,
            marker + " ?:" + kSystemStamp + ":euro",
            marker + " last:" + kSystemStamp + ":end",
        };
        const QList<QByteArray> expectedLio{
            "Trell 5 " + marker + ":" + kLioStamp + ": In 3",
            "Trell 6 " + marker + ":" + kLioStamp,
        };
        // Waits for the number of lines first and compares the contents afterwards, so a wrong
        // line shows as a readable difference instead of a timeout.
        QTRY_COMPARE(containing(system_lines(), marker).size(), expectedSystem.size());
        QTRY_COMPARE(containing(lio_lines(), marker).size(), expectedLio.size());
        QCOMPARE(containing(system_lines(), marker), expectedSystem);
        QCOMPARE(containing(lio_lines(), marker), expectedLio);

        // The last valid datagram on each port was sent after the bad ones. With its line written,
        // the reports about the earlier ones can be read without another wait.
        const QStringList said = m_reports->Lines();
        QVERIFY(said.contains(
            QStringLiteral("Small log packet received: len: 5 from ip: 2130706433\n")));
        QVERIFY(said.contains(
            QStringLiteral("Invalid log packet header received from ip 2130706433\n")));
        // One read error for each of the two oversized datagrams, one on either port.
        QCOMPARE(said.filter(QRegularExpression(
                                 "^LoggingRx: Error Reading on UDP socket \\d+ - port 5200[18], "
                                 "Error Code: 90\\.\\n$"))
                     .size(),
                 2);

        const QList<QByteArray> relayed = relay.drain(300);
        // Relaying passes on the received bytes unchanged: the wrong magic is relayed though not
        // written, the euro sign keeps its three UTF-8 bytes, and the NUL stays. The oversized
        // datagram is missing.
        QCOMPARE(containing(relayed, marker), (QList<QByteArray>{good, badMagic, notLatin1, last}));
        // The five-byte datagram carries no marker, so its absence is checked by length: anything
        // shorter than the header must not be relayed.
        for (const QByteArray& bytes : relayed)
            QVERIFY(bytes.size() >= 8);
    }
};

QTEST_GUILESS_MAIN(tst_tcCommLogger)
#include "tst_tcCommLogger.moc"
