#include "common/core/LocatorMessages.h"
#include "common/core/tcLocatorFrame.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kStackWaitMs = 45000;

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(200);
    }
    return true;
}

// A process that leads a session of its own, as a command in a terminal leads the terminal's
// foreground group.
class tcSessionProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setsid(); }
};

// The demo started on a run folder without a display: on Qt's offscreen platform with
// `offscreen`, otherwise on Xvfb. Still running at the end, it is stopped as Ctrl-C would.
class tcDemoStack
{
public:
    tcDemoStack(const QString& run, bool offscreen)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments = {QStringLiteral(K7_BUILD_DIR), run};
        if (offscreen)
            arguments << QStringLiteral("--offscreen");
        m_process.start(QStringLiteral(K7_DEMO_STACK), arguments);
    }
    ~tcDemoStack()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(15000);
        }
    }
    tcDemoStack(const tcDemoStack&) = delete;
    tcDemoStack& operator=(const tcDemoStack&) = delete;

    // Sends `signalNumber` to the script and waits for it to stop its programs and end.
    [[nodiscard]] bool Stop(int signalNumber)
    {
        return ::kill(pid_t(m_process.processId()), signalNumber) == 0 &&
               m_process.waitForFinished(15000);
    }
    // SIGINT to the script's whole process group, as the terminal sends it on Ctrl-C.
    [[nodiscard]] bool CtrlC() { return ::kill(-pid_t(m_process.processId()), SIGINT) == 0; }

    tcSessionProcess m_process;
};

} // namespace

// The demo as run.sh starts it, without a display: the logger, the emulated studio and Helmsview on
// Qt's offscreen platform, then again on the same run folder as run.sh does, on Xvfb. Checked
// from outside the programs: what the studio's units saw, what the program said, what it saved
// and the logger's files; a signal stops all three.
class tst_DemoStack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_run.isValid()); }
    void studioLoggerAndHelmsview();
    void secondStartKeepsWhatTheFirstSaved();
    void studioUnitsAnswerTheLocator();
    void ctrlCWhileHelmsviewStarts();

private:
    // The user's settings, where the program keeps its preferences and its window's state.
    QString UserSettings() const { return m_run.filePath("config/Quillfaire/K7.conf"); }

    QTemporaryDir m_run;
};

void tst_DemoStack::studioLoggerAndHelmsview()
{
    const QTemporaryDir& run = m_run;
    tcDemoStack stack(run.path(), true);
    QVERIFY(stack.m_process.waitForStarted(5000));

    const QString helmsviewOut = run.filePath("helmsview.out");
    const QString studioOut = run.filePath("studio.out");
    const QString logs = run.filePath("appdata/Quillfaire/K7Logs/System");
    QVERIFY2(WaitFor([&] { return ReadText(helmsviewOut).contains("Demo: saved the main window"); },
                     kStackWaitMs),
             qPrintable(ReadText(helmsviewOut) + stack.m_process.readAll()));
    QVERIFY(QFile::exists(run.filePath("helmsview.png")));
    // The logger relays the units' lines and the program's own back to the Log page.
    QVERIFY2(WaitFor([&] { return ReadText(helmsviewOut).contains("Demo: saved the Log page"); },
                     kStackWaitMs),
             qPrintable(ReadText(helmsviewOut)));
    QVERIFY(ReadText(helmsviewOut)
                .contains(QRegularExpression(QStringLiteral(
                    R"(Demo: relayed lines of the studio's units on the Log page: [1-9])"))));
    QVERIFY(QFile::exists(run.filePath("helmsview-log.png")));
    // The unit with the clip player lists the clips the demo put on its card.
    QVERIFY2(
        WaitFor(
            [&] { return ReadText(helmsviewOut).contains("Demo: saved the Audio Player page"); },
            kStackWaitMs),
        qPrintable(ReadText(helmsviewOut) + ReadText(run.filePath("ftp.out"))));
    QVERIFY(QFile::exists(run.filePath("helmsview-pages.png")));
    // With the advanced controls the demo turns on, the System set has its Locator page.
    QVERIFY2(
        WaitFor([&] { return ReadText(helmsviewOut).contains("Demo: saved the Locator page"); },
                kStackWaitMs),
        qPrintable(ReadText(helmsviewOut)));
    QVERIFY(QFile::exists(run.filePath("helmsview-locator.png")));

    // Every unit of the studio accepted the program's link and sent its lists, and the grid holds
    // every signal of them.
    const QString studio = ReadText(studioOut);
    const QRegularExpression listens(QStringLiteral(
        R"(unit (\d+) "[^"]+" \(type \d+, (\d+) sources, (\d+) destinations\) listens)"));
    int units = 0;
    int sources = 0;
    int destinations = 0;
    for (auto match = listens.globalMatch(studio); match.hasNext();) {
        const QRegularExpressionMatch unit = match.next();
        ++units;
        sources += unit.captured(2).toInt();
        destinations += unit.captured(3).toInt();
        QVERIFY2(studio.contains(QRegularExpression(
                     QStringLiteral(R"(unit %1 "[^"]+" accepted link 1 and sent its version, )"
                                    R"(network, \d+ sources and \d+ destinations)")
                         .arg(unit.captured(1)))),
                 qPrintable(studio));
    }
    QCOMPARE(units, 6);
    const QString helmsview = ReadText(helmsviewOut);
    QVERIFY2(helmsview.contains(QStringLiteral("Demo: %1 units in the tree, %2 sources and %3 "
                                               "destinations in the grid")
                                    .arg(units)
                                    .arg(sources)
                                    .arg(destinations)),
             qPrintable(helmsview));

    // The Locator page lists every unit of the studio, the spare one too, none of them claiming
    // another's address; the spare one, never linked, is the one detached Trell.
    const QRegularExpressionMatch spare =
        QRegularExpression(QStringLiteral(R"re(unit \d+ "([^"]+)" \(type \d+\) is not attached)re"))
            .match(studio);
    QVERIFY2(spare.hasMatch(), qPrintable(studio));
    QVERIFY2(helmsview.contains(QRegularExpression(
                 QStringLiteral("Demo: the Locator page lists %1 devices, 0 of them claiming "
                                "another's address; Detached Trells lists 1: Trell / [0-9A-F:]{17} "
                                "/ %2\n")
                     .arg(units + 1)
                     .arg(QRegularExpression::escape(spare.captured(1))))),
             qPrintable(helmsview));
    // The picture shows the spare one chosen in the tree, wherever the tree was scrolled to.
    const int spareShown = helmsview.indexOf(QRegularExpression(
        QStringLiteral("Demo: showing \"Trell / [0-9A-F:]{17} / %1\" under Detached Trells\n")
            .arg(QRegularExpression::escape(spare.captured(1)))));
    QVERIFY2(spareShown >= 0 && spareShown < helmsview.indexOf("Demo: saved the Locator page"),
             qPrintable(helmsview));

    // The click on the grid went out as a request, the studio's route master answered it, and
    // the answer moved the mark.
    const QRegularExpressionMatch click =
        QRegularExpression(QStringLiteral(R"(Demo: clicking the cell of destination (\d+) and )"
                                          R"(source (\d+))"))
            .match(helmsview);
    QVERIFY2(click.hasMatch(), qPrintable(helmsview));
    const auto hex = [](const QString& decimal) {
        return QStringLiteral("0x%1").arg(decimal.toUInt(), 8, 16, QLatin1Char('0'));
    };
    const QString dst = hex(click.captured(1));
    const QString src = hex(click.captured(2));
    QVERIFY2(studio.contains(QStringLiteral("route master: answered the connect request of "
                                            "source %1 to destination %2")
                                 .arg(src, dst)),
             qPrintable(studio));
    QVERIFY(helmsview.contains(
        QStringLiteral("Demo: routed source %1 to destination %2").arg(src, dst)));

    // The logger's files hold the units' lines and the program's.
    const QRegularExpression unitLine(QStringLiteral(R"((^|\n)00[1-6] "[^"]{8}":[^\n]*: \[\d\] )"));
    QVERIFY2(WaitFor([&] { return QString::fromLatin1(ReadFolderFiles(logs)).contains(unitLine); },
                     10000),
             qPrintable(QString::fromLatin1(ReadFolderFiles(logs))));
    QVERIFY2(
        QString::fromLatin1(ReadFolderFiles(logs)).contains(QStringLiteral("000 \"GUI     \":")) &&
            QString::fromLatin1(ReadFolderFiles(logs))
                .contains(QStringLiteral("[Demo] routed source %1").arg(src)),
        qPrintable(QString::fromLatin1(ReadFolderFiles(logs))));

    // SIGINT stops all three and the clip player's FTP server, and the script waits for them.
    const QStringList pids =
        ReadText(run.filePath("demo.pids")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(pids.size(), 4);
    QVERIFY(stack.Stop(SIGINT));
    for (const QString& pid : pids) {
        errno = 0;
        QVERIFY2(::kill(pid_t(pid.toInt()), 0) != 0 && errno == ESRCH, qPrintable(pid));
    }
    QVERIFY(ReadText(studioOut).contains("K7Studio: stopped"));

    // The program saved its preferences and its window's state where it reads them.
    const QSettings user(UserSettings(), QSettings::IniFormat);
    QVERIFY(user.value("ManualMasterPref").toBool());
    QVERIFY(user.contains("geometry"));
}

// run.sh on the run folder of the last run: the demo comes up again with the advanced controls,
// keeps what the operator and the program stored in the user's settings, and its stop lets the
// program save its window's state again before the display goes.
void tst_DemoStack::secondStartKeepsWhatTheFirstSaved()
{
    QVERIFY2(QFile::exists(UserSettings()), "no first run on the folder");
    {
        QSettings user(UserSettings(), QSettings::IniFormat);
        user.remove("geometry");
        user.setValue("Operator/kept", "yes");
    }
    // What the last run said is not what this one says.
    const QString helmsviewOut = m_run.filePath("helmsview.out");
    QVERIFY(QFile::remove(helmsviewOut));
    tcDemoStack stack(m_run.path(), false);
    QVERIFY(stack.m_process.waitForStarted(5000));
    QVERIFY2(WaitFor([&] { return ReadText(helmsviewOut).contains(" units in the tree, "); },
                     kStackWaitMs),
             qPrintable(ReadText(helmsviewOut) + stack.m_process.readAll()));
    QVERIFY(ReadText(helmsviewOut).contains("Building System Locator Window..."));

    QVERIFY(stack.Stop(SIGTERM));
    const QSettings user(UserSettings(), QSettings::IniFormat);
    QCOMPARE(user.value("Operator/kept").toString(), QString("yes"));
    QVERIFY(user.value("ManualMasterPref").toBool());
    QVERIFY2(user.contains("geometry"), qPrintable(ReadText(helmsviewOut)));
}

// The studio alone: a ping to every unit, broadcast as the program sends it, is answered by each of
// the six units and the spare one with its record, from the address the record gives.
void tst_DemoStack::studioUnitsAnswerTheLocator()
{
    QProcess studio;
    studio.setProcessChannelMode(QProcess::MergedChannels);
    const auto stop = qScopeGuard([&studio] {
        if (studio.state() != QProcess::NotRunning) {
            ::kill(pid_t(studio.processId()), SIGTERM);
            studio.waitForFinished(15000);
        }
    });
    studio.start(QStringLiteral(K7_BUILD_DIR "/tools/k7studio/K7Studio"), QStringList());
    QVERIFY(studio.waitForStarted(5000));
    QByteArray said;
    QVERIFY2(WaitFor(
                 [&] {
                     said += studio.readAll();
                     return said.contains("every unit answers the locator");
                 },
                 kStackWaitMs),
             said.constData());

    // Bound to the card's address, so that the broadcast leaves by lo.
    QUdpSocket program;
    QVERIFY(program.bind(QHostAddress(QHostAddress::LocalHost), 0));
    IddTlnxLocator::tcPingMsg ping;
    ping.replyPort = program.localPort();
    tcDynArray<uint8_t> payload;
    ping.Encode(payload);
    tcDynArray<uint8_t> datagram;
    QVERIFY(IddTlnxLocator::BuildDatagram(IddTlnxLocator::kMsgPing, payload, datagram));
    QCOMPARE(program.writeDatagram(reinterpret_cast<const char*>(datagram.data), datagram.count,
                                   QHostAddress::Broadcast, IddTlnxLocator::kLocatorPort),
             qint64(datagram.count));

    QSet<QString> macs;
    QSet<QString> addresses;
    QVERIFY(WaitFor(
        [&] {
            while (program.hasPendingDatagrams()) {
                const QNetworkDatagram answer = program.receiveDatagram();
                const QByteArray bytes = answer.data();
                const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
                const size_t size = size_t(bytes.size());
                if (size < IddTlnxLocator::kHeaderSize)
                    continue;
                const IddTlnxLocator::tcHeader header = IddTlnxLocator::tcHeader::FromWire(data);
                IddTlnxLocator::tcDevInfoMsg message;
                if (header.IsValid() && header.type == IddTlnxLocator::kMsgDevInfo &&
                    header.payloadLength == size - IddTlnxLocator::kHeaderSize &&
                    message.Decode(data + IddTlnxLocator::kHeaderSize, header.payloadLength) == 0 &&
                    message.record.GetComponent().toQString().contains(QLatin1String("Play")) &&
                    answer.senderAddress().toIPv4Address() ==
                        message.record.GetIp(IddTlnxLocator::kIpAddr)) {
                    macs.insert(message.record.GetMacText().toQString());
                    addresses.insert(answer.senderAddress().toString());
                }
            }
            return macs.size() == 7;
        },
        10000));
    QVERIFY(macs.contains(QStringLiteral("02:00:00:00:00:01")));
    // Each from an address of its own, so the Locator page marks no conflict.
    QCOMPARE(addresses.size(), 7);
}

// Ctrl-C while Helmsview builds its window, with SIGINT to the whole process group as a terminal
// sends it: the demo ends whole within the bounds of its stop, Helmsview after its close sequence,
// on the display that outlived it.
void tst_DemoStack::ctrlCWhileHelmsviewStarts()
{
    QTemporaryDir run;
    QVERIFY(run.isValid());
    tcDemoStack stack(run.path(), false);
    QVERIFY(stack.m_process.waitForStarted(5000));
    const QString helmsviewOut = run.filePath("helmsview.out");
    QVERIFY2(WaitFor([&] { return ReadText(helmsviewOut).contains("Creating windows..."); },
                     kStackWaitMs),
             qPrintable(ReadText(helmsviewOut) + stack.m_process.readAll()));
    const QStringList pids =
        ReadText(run.filePath("demo.pids")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(pids.size(), 5);

    QVERIFY(stack.CtrlC());
    // Helmsview's bound and the others', and a little more.
    QVERIFY2(stack.m_process.waitForFinished(25000), qPrintable(ReadText(helmsviewOut)));
    const QString said = QString::fromLatin1(stack.m_process.readAll());
    QVERIFY2(said.contains("demo: stopped") && !said.contains("killing"), qPrintable(said));
    for (const QString& pid : pids) {
        errno = 0;
        QVERIFY2(::kill(pid_t(pid.toInt()), 0) != 0 && errno == ESRCH, qPrintable(pid));
    }
    const QString helmsview = ReadText(helmsviewOut);
    QVERIFY2(helmsview.contains("Closing on signal 15") && helmsview.contains("Exiting..."),
             qPrintable(helmsview));
}

QTEST_GUILESS_MAIN(tst_DemoStack)
#include "tst_DemoStack.moc"
