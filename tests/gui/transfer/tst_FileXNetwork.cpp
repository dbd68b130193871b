// The in-band transfer over a real link: the hub's link to an emulated unit carries the request,
// the blocks and the acks of 1 MB files in every mode that moves one, and what arrives is compared
// by its SHA-256.
#include "gui/transfer/tcFileXGet.h"
#include "gui/transfer/tcFileXPut.h"
#include "gui/transfer/tcFileXUnitLink.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcDebugCapture.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr int kUnit = 7;
constexpr int kFileSize = 1024 * 1024 + 333;
// An engine's watchdog: kTicks ticks without a block end the transfer. A tick of kTickMs gives a
// budget that a busy machine never outruns between two blocks.
constexpr int kTicks = 30;
constexpr int kTickMs = 1000;

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(12345);
    for (char& byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

// How an engine, in any thread, ends: its last status 2 or 4 with the text, -1 "timeout" for its
// watchdog, or 0 "" while it has not ended. A busy machine may take any time over a megabyte, and
// the engine promises only to end, by its watchdog at the latest once no block has moved for its
// budget. So Wait has no limit while blocks move: its guard, restarted by every progress report,
// allows the watchdog's budget and the fixture's wait for a signal, and only stops a test whose
// engine never ends. Made before the engine starts; GUI thread.
class tcFileXEnd
{
public:
    tcFileXEnd(tcFileX& engine, int budgetMs)
    {
        m_guard.setSingleShot(true);
        m_guard.setInterval(budgetMs + tcHubFixture::kWaitMs);
        QObject::connect(&m_guard, &QTimer::timeout, &m_loop, [this] { Stop(); });
        QObject::connect(&engine, &tcFileX::sig_filex_progress, &m_guard,
                         qOverload<>(&QTimer::start));
        QObject::connect(&engine, &tcFileX::sig_filex_status, &m_loop,
                         [this](int code, const QString& text) {
                             if (code == 2 || code == 4)
                                 End(code, text);
                         });
        QObject::connect(&engine, &tcFileX::sig_filex_timeout, &m_loop,
                         [this] { End(-1, QStringLiteral("timeout")); });
        m_guard.start();
    }

    QPair<int, QString> Wait()
    {
        if (!m_stopped)
            m_loop.exec();
        return m_end;
    }

private:
    void End(int code, const QString& text)
    {
        m_end = {code, text};
        Stop();
    }
    // Either may come before Wait runs the loop.
    void Stop()
    {
        m_stopped = true;
        m_loop.quit();
    }

    QEventLoop m_loop;
    QTimer m_guard;
    QPair<int, QString> m_end{0, QString()};
    bool m_stopped = false;
};

} // namespace

class tst_FileXNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }
    void fetchArrivesWhole();
    void sendArrivesWhole_data();
    void sendArrivesWhole();
    void sendFromWorkerThread_data();
    void sendFromWorkerThread();

private:
    // Runs the engine with the hub's records until it ends; how it ended (see tcFileXEnd).
    QPair<int, QString> Run(tcFileX& engine);

    tcHubFixture m_fixture;
    QTemporaryDir m_dir;
};

void tst_FileXNetwork::init()
{
    m_fixture.Reset();
    QVERIFY(m_fixture.StartUnit(kUnit));
}

QPair<int, QString> tst_FileXNetwork::Run(tcFileX& engine)
{
    tcFileXEnd end(engine, kTicks * kTickMs);
    // The records reach the engine in the GUI thread, as the hub hands them out.
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_ack_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXAck& ack) { (void)engine.on_ack(ack); });
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_data_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXData& data) { (void)engine.on_data(data); });
    engine.SetTimerIntervals(kTickMs, 20);
    engine.start();
    return end.Wait();
}

void tst_FileXNetwork::fetchArrivesWhole()
{
    const QByteArray content = RandomBytes(kFileSize);
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat",
                                  std::vector<uint8_t>(content.begin(), content.end()));
    tcFileXUnitLink link(*m_fixture.m_hub, kUnit);
    const QString path = m_dir.filePath(QStringLiteral("backup.dat"));
    const QByteArray local = path.toLocal8Bit();
    tcFileXGet engine(&link, 0, local.constData(), "%CFG%", "full_config.dat",
                      &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendAck, kTicks);
    QCOMPARE(Run(engine), qMakePair(2, QStringLiteral("Okay")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(Sha256(file.readAll()), Sha256(content));
}

void tst_FileXNetwork::sendArrivesWhole_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("endText");
    QTest::newRow("restore") << 1 << "Okay";
    QTest::newRow("install") << 4 << "Install complete";
}

void tst_FileXNetwork::sendArrivesWhole()
{
    QFETCH(int, mode);
    QFETCH(QString, endText);

    const QByteArray content = RandomBytes(kFileSize);
    const QString path = m_dir.filePath(QStringLiteral("restore.dat"));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    QCOMPARE(source.write(content), qint64(content.size()));
    source.close();

    tcFileXUnitLink link(*m_fixture.m_hub, kUnit);
    const QByteArray local = path.toLocal8Bit();
    tcFileXPut engine(&link, 0, local.constData(), "%CFG%", "full_config.dat",
                      &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendData,
                      &tcFileXUnitLink::SendAckRequest, kTicks, mode);
    QSignalSpy progress(&engine, &tcFileX::sig_filex_progress);
    QCOMPARE(Run(engine), qMakePair(2, endText));
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "%CFG%", "full_config.dat", stored));
    QCOMPARE(Sha256(QByteArray(reinterpret_cast<const char*>(stored.data()), int(stored.size()))),
             Sha256(content));
    if (mode == 4) {
        // The second half of the bar is the unit's install.
        const int blocks = (kFileSize + 1023) / 1024;
        bool installing = false;
        for (const QList<QVariant>& call : progress)
            installing |= call.at(1).toInt() == 2 * blocks && call.at(0).toInt() > blocks;
        QVERIFY(installing);
    }
}

void tst_FileXNetwork::sendFromWorkerThread_data()
{
    QTest::addColumn<bool>("removeUnit");
    QTest::addColumn<int>("tickMs");
    QTest::newRow("arrives whole") << false << kTickMs;
    // Once the unit is gone only the watchdog ends the transfer: a short one keeps the row short.
    QTest::newRow("the unit removed meanwhile") << true << 100;
}

// An update worker runs its transfer in its own thread and sends through the hub from there,
// while the GUI thread may remove the unit at any moment.
void tst_FileXNetwork::sendFromWorkerThread()
{
    QFETCH(bool, removeUnit);
    QFETCH(int, tickMs);

    const QByteArray content = RandomBytes(kFileSize);
    const QString path = m_dir.filePath(QStringLiteral("release.dat"));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    QCOMPARE(source.write(content), qint64(content.size()));
    source.close();

    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    tcFileXUnitLink link(*m_fixture.m_hub, kUnit);
    const QByteArray local = path.toLocal8Bit();
    tcFileXPut* engine = nullptr;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            engine = new tcFileXPut(&link, 0, local.constData(), "", "release.dat",
                                    &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendData,
                                    kTicks, 1);
            engine->SetTimerIntervals(tickMs, 300);
        },
        Qt::BlockingQueuedConnection);
    // The records reach the worker as copies, queued.
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_ack_class, engine,
            [engine](int, const tcIddK7Gui::tcFileXAck& ack) { (void)engine->on_ack(ack); });
    tcFileXEnd end(*engine, kTicks * tickMs);
    int blocks = 0;
    connect(engine, &tcFileX::sig_filex_progress, this,
            [&blocks](int value, int) { blocks = value; });

    // Sends refused after the removal are reported as warnings, which are expected here.
    std::unique_ptr<tcDebugCapture> capture;
    if (removeUnit)
        capture = std::make_unique<tcDebugCapture>();
    QMetaObject::invokeMethod(engine, [engine] { engine->start(); });
    if (removeUnit) {
        QVERIFY(tcHubFixture::WaitFor([&blocks] { return blocks >= 100; }));
        m_fixture.m_hub->RemoveSquare(kUnit);
    }
    const QPair<int, QString> ended = end.Wait();
    QMetaObject::invokeMethod(
        engine, [engine] { delete engine; }, Qt::BlockingQueuedConnection);
    worker.quit();
    QVERIFY(worker.wait(10000));

    if (removeUnit) {
        QCOMPARE(ended, qMakePair(-1, QStringLiteral("timeout")));
        return;
    }
    QCOMPARE(ended, qMakePair(2, QStringLiteral("Okay")));
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "", "release.dat", stored));
    QCOMPARE(Sha256(QByteArray(reinterpret_cast<const char*>(stored.data()), int(stored.size()))),
             Sha256(content));
}

QTEST_GUILESS_MAIN(tst_FileXNetwork)
#include "tst_FileXNetwork.moc"
