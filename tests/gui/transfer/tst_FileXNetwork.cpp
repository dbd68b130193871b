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

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(12345);
    for (char& byte : bytes)
        byte = char(generator.generate() & 0xFF);
    return bytes;
}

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
    // Runs the engine with the hub's records until it ends; its last status code and text.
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
    QPair<int, QString> end{0, QString()};
    connect(&engine, &tcFileX::sig_filex_status, this, [&end](int code, const QString& text) {
        if (code == 2 || code == 4)
            end = {code, text};
    });
    connect(&engine, &tcFileX::sig_filex_timeout, this, [&end] {
        end = {-1, QStringLiteral("timeout")};
    });
    // The records reach the engine in the GUI thread, as the hub hands them out.
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_ack_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXAck& ack) { (void)engine.on_ack(ack); });
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_data_class, &engine,
            [&engine](int, const tcIddK7Gui::tcFileXData& data) { (void)engine.on_data(data); });
    engine.SetTimerIntervals(1000, 20);
    engine.start();
    (void)tcHubFixture::WaitFor([&end] { return end.first != 0; });
    return end;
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
                      &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendAck, 30);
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
                      &tcFileXUnitLink::SendAckRequest, 30, mode);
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
    QTest::newRow("arrives whole") << false;
    QTest::newRow("the unit removed meanwhile") << true;
}

// An update worker runs its transfer in its own thread and sends through the hub from there,
// while the GUI thread may remove the unit at any moment.
void tst_FileXNetwork::sendFromWorkerThread()
{
    QFETCH(bool, removeUnit);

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
            engine =
                new tcFileXPut(&link, 0, local.constData(), "", "release.dat",
                               &tcFileXUnitLink::SendRequest, &tcFileXUnitLink::SendData, 30, 1);
            engine->SetTimerIntervals(10, 300);
        },
        Qt::BlockingQueuedConnection);
    // The records reach the worker as copies, queued.
    connect(m_fixture.m_hub.get(), &tcSquareManager::sig_square_file_x_ack_class, engine,
            [engine](int, const tcIddK7Gui::tcFileXAck& ack) { (void)engine->on_ack(ack); });
    QString end;
    int blocks = 0;
    connect(engine, &tcFileX::sig_filex_status, this, [&end](int code, const QString& text) {
        if (code == 2 || code == 4)
            end = QString::number(code) + " " + text;
    });
    connect(engine, &tcFileX::sig_filex_timeout, this, [&end] { end = QStringLiteral("timeout"); });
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
    QVERIFY(tcHubFixture::WaitFor([&end] { return !end.isEmpty(); }));
    QMetaObject::invokeMethod(
        engine, [engine] { delete engine; }, Qt::BlockingQueuedConnection);
    worker.quit();
    QVERIFY(worker.wait(10000));

    if (removeUnit) {
        QCOMPARE(end, QStringLiteral("timeout"));
        return;
    }
    QCOMPARE(end, QStringLiteral("2 Okay"));
    std::vector<uint8_t> stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "", "release.dat", stored));
    QCOMPARE(Sha256(QByteArray(reinterpret_cast<const char*>(stored.data()), int(stored.size()))),
             Sha256(content));
}

QTEST_GUILESS_MAIN(tst_FileXNetwork)
#include "tst_FileXNetwork.moc"
