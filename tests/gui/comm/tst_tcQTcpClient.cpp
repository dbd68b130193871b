/*
 * Runs a tcQTcpClient against a loopback QTcpServer and checks the states, frames and return
 * values it gives back. A test calls Connect(), or StartClient() and RequestConnect(), then
 * compares what the recorder has gathered. The recorder's slots run when the test thread's event
 * loop turns, so their results are awaited with QTRY macros rather than read at once. In the
 * expected state lists 2 follows a request, 1 an established link, 0 a closed or failed one, and 3
 * the destruction of the client during an attempt.
 */
#include "gui/comm/tcQTcpClient.h"

#include "common/core/tcFrameHeader.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using tvBytes = std::vector<uint8_t>;

tvBytes Frame(uint16_t msgId, const tvBytes& body)
{
    tvBytes frame;
    if (!BuildFrame(msgId, body, frame))
        qFatal("test frame not built");
    return frame;
}

QByteArray Bytes(const tvBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

tcTcpTimeouts ShortTimeouts()
{
    tcTcpTimeouts t;
    t.idleTimeoutMs = 0;
    t.connectWaitMs = 1000;
    t.receiveWaitMs = 50;
    t.requestPollMs = 20;
    t.sendLimitMs = 300;
    return t;
}

// A listening socket whose accept queue is full, so further connection attempts hang unanswered.
class tcSilentListener
{
public:
    tcSilentListener()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at zero, so bind picks a free one and getsockname writes it back into
        // address, which the fillers below then connect to.
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 0) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            qFatal("silent listener not set up");
        m_port = ntohs(address.sin_port);
        // Nobody accepts, so finished handshakes pile up until a further attempt gets no answer.
        // Up to 16 are tried; if the system answers them all, m_full stays false and the tests
        // that need silence skip.
        for (int i = 0; i < 16 && !m_full; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                continue;
            pollfd wait{fd, POLLOUT, 0};
            // errno must be read before poll can overwrite it. A poll result of 0 means the
            // attempt was still pending after 200 ms; a finished or failed one would make poll
            // return 1.
            m_full = errno == EINPROGRESS && poll(&wait, 1, 200) == 0;
        }
    }
    ~tcSilentListener()
    {
        for (const int fd : m_fillers)
            close(fd);
        close(m_listener);
    }
    bool IsFull() const { return m_full; }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    bool m_full = false;
    std::vector<int> m_fillers;
};

} // namespace

// Lives on the test thread and receives the link's signals queued, as the hub does.
class tcLinkRecorder : public QObject
{
    Q_OBJECT

public:
    explicit tcLinkRecorder(tcQTcpClient& client)
    {
        // Frames are emitted on another thread. The explicit queued type moves the slots to the
        // recorder's thread, so the lists need no lock.
        connect(&client, &tcQTcpClient::sig_tcp_connect, this, &tcLinkRecorder::OnState,
                Qt::QueuedConnection);
        connect(&client, &tcQTcpClient::sig_tcp_have_msg, this, &tcLinkRecorder::OnMsg,
                Qt::QueuedConnection);
    }

    QList<int> states;
    // Runs parallel to bodies: entry i of both belongs to the same frame.
    QList<int> msgIds;
    QList<QByteArray> bodies;

private slots:
    void OnState(int trellId, int state)
    {
        QCOMPARE(trellId, 7);
        states << state;
    }
    void OnMsg(int trellId, int msgId, const QByteArray& body)
    {
        QCOMPARE(trellId, 7);
        msgIds << msgId;
        bodies << body;
    }
};

class tst_tcQTcpClient : public QObject
{
    Q_OBJECT

private:
    QTcpServer m_server;
    std::unique_ptr<tcQTcpClient> m_client;
    std::unique_ptr<tcLinkRecorder> m_recorder;
    QTcpSocket* m_peer = nullptr;

    void StartClient(int port, const tcTcpTimeouts& timeouts = ShortTimeouts())
    {
        m_client = std::make_unique<tcQTcpClient>("127.0.0.1", port, 7, timeouts);
        // The recorder is hooked up before Start(), so no state can be missed.
        m_recorder = std::make_unique<tcLinkRecorder>(*m_client);
        m_client->Start();
    }
    // Connects the link to the test's server; the accepted socket is m_peer.
    void Connect(const tcTcpTimeouts& timeouts = ShortTimeouts())
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        StartClient(m_server.serverPort(), timeouts);
        m_client->RequestConnect();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1}));
        // The system can complete the handshake before QTcpServer has handled it, so the client
        // may report 1 before the accepted socket is available here.
        QTRY_VERIFY(m_server.hasPendingConnections());
        m_peer = m_server.nextPendingConnection();
        QVERIFY(m_client->IsConnected());
    }
    // The probe closes on return, which leaves a port nobody listens on: connecting to it is
    // refused until a test listens there. Gives 0 if no port could be opened.
    int FreePort()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 0;
        return probe.serverPort();
    }

private slots:
    // A frame still queued for a receiver that goes before the event loop turns is freed with
    // its event; the sanitized run reports the block as leaked otherwise.
    void queuedFrameGoesWithItsReceiver()
    {
        Connect();
        std::atomic<int> emitted{0};
        // A direct connection counts on the emitting thread, hence the atomic. It is made after
        // the recorder's, and slots are called in connection order, so a count of 1 means the
        // recorder's event is already posted.
        connect(
            m_client.get(), &tcQTcpClient::sig_tcp_have_msg, m_client.get(),
            [&emitted] { ++emitted; }, Qt::DirectConnection);
        m_peer->write(Bytes(Frame(0x10, tvBytes(64, 0x11))));
        QVERIFY(m_peer->waitForBytesWritten(1000));
        // Waits without turning the event loop, so the recorder's copy stays queued.
        QElapsedTimer waited;
        waited.start();
        while (emitted.load() == 0 && waited.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCOMPARE(emitted.load(), 1);
        m_recorder.reset();
        QCoreApplication::processEvents();
    }
    // Runs after each test, failed ones included. The client goes first, while the recorder it
    // signals still exists. m_peer is null when no link was accepted, and deleting null does
    // nothing.
    void cleanup()
    {
        m_client.reset();
        m_recorder.reset();
        m_server.close();
        delete m_peer;
        m_peer = nullptr;
    }

    void receivesFramesFromAnySplit_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("whole stream at once") << 100000 << QByteArray();
        QTest::newRow("byte by byte") << 1 << QByteArray();
        // The length is given because the bytes hold a zero, which would otherwise end the string
        // after two of them.
        QTest::newRow("odd pieces with garbage") << 7 << QByteArray("\x01\x44\x00\x47zz", 6);
    }
    void receivesFramesFromAnySplit()
    {
        QFETCH(int, chunk);
        QFETCH(QByteArray, garbage);
        Connect();
        const tvBytes first{0x00, 0x01, 0x00, 0x02, 0xAB, 0xCD};
        const tvBytes third(3000, 0x5A);
        // With garbage, the reader must skip ahead to a header twice and then not take the tail
        // for a frame. 0x11 has an empty body, so 0x12 follows it directly.
        const QByteArray stream = garbage + Bytes(Frame(0x10, first)) + garbage +
                                  Bytes(Frame(0x11, {})) + Bytes(Frame(0x12, third)) + garbage;
        for (int at = 0; at < stream.size(); at += chunk) {
            m_peer->write(stream.mid(at, chunk));
            QVERIFY(m_peer->waitForBytesWritten(1000));
            if (chunk < 10)
                QTest::qWait(0);
        }
        QTRY_COMPARE(m_recorder->msgIds.size(), 3);
        QCOMPARE(m_recorder->msgIds, (QList<int>{0x10, 0x11, 0x12}));
        QCOMPARE(m_recorder->bodies.at(0), Bytes(first));
        QCOMPARE(m_recorder->bodies.at(1), QByteArray());
        QCOMPARE(m_recorder->bodies.at(2), Bytes(third));
        QCOMPARE(m_recorder->states, (QList<int>{2, 1}));
    }

    void sendsWholeFrame()
    {
        Connect();
        const QByteArray frame = Bytes(Frame(0x20, tvBytes(500, 0x33)));
        QCOMPARE(m_client->Send(frame.constData(), frame.size()), frame.size());
        QByteArray got;
        // Each retry adds what has arrived since. Testing for at least the size lets surplus bytes
        // through to the exact comparison below.
        QTRY_VERIFY((got += m_peer->readAll()).size() >= frame.size());
        QCOMPARE(got, frame);
    }

    void refusesOversizedFrame()
    {
        Connect();
        // One byte above the limit: header and largest payload together make 15012. The refusal
        // must leave the link up and send nothing.
        const QByteArray frame(static_cast<int>(kFrameHeaderSize + kFrameMaxPayload + 1), 'x');
        QTest::ignoreMessage(QtWarningMsg, "tcQTcpClient: trell 7: frame of 15013 bytes refused");
        QCOMPARE(m_client->Send(frame.constData(), frame.size()), -1);
        QVERIFY(m_client->IsConnected());
        QTest::qWait(100);
        QCOMPARE(m_peer->bytesAvailable(), 0);
    }

    // A unit that stops reading must not see half a frame followed by the next one.
    void closesLinkOnPartlyWrittenFrame()
    {
        Connect();
        const QByteArray frame = Bytes(Frame(0x21, tvBytes(kFrameMaxPayload, 0x44)));
        int result = 0;
        // The event loop is not turned here, so m_peer takes nothing in and the system's buffers
        // fill. 400 frames of 15012 bytes, about 6 MB, bound the attempt; Send() gives -1 once a
        // frame cannot go out whole.
        for (int i = 0; i < 400 && result >= 0; ++i)
            result = m_client->Send(frame.constData(), frame.size());
        QCOMPARE(result, -1);
        QVERIFY(!m_client->IsConnected());
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1, 0}));
        QCOMPARE(m_client->Send(frame.constData(), frame.size()), -1);
    }

    void refusedConnectionReportsClosedAndWaitsForRequest()
    {
        const int port = FreePort();
        StartClient(port);
        QTest::qWait(100);
        QVERIFY(m_recorder->states.isEmpty()); // nothing happens before a request
        m_client->RequestConnect();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 0}));
        QTest::qWait(200);
        QCOMPARE(m_recorder->states, (QList<int>{2, 0})); // no retry of its own
        QVERIFY(!m_client->IsConnected());

        // Listening on the very port the client was built with lets its second request succeed.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
        m_client->RequestConnect();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 0, 2, 1}));
    }

    void peerClosingClosesLink()
    {
        Connect();
        m_peer->close();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1, 0}));
        QVERIFY(!m_client->IsConnected());
        const char byte = 0;
        QCOMPARE(m_client->Send(&byte, 1), -1);

        m_client->RequestConnect(); // reconnects when told
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1, 0, 2, 1}));
    }

    void closeReportsOnce()
    {
        Connect();
        m_client->Close();
        m_client->Close();
        QVERIFY(!m_client->IsConnected());
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1, 0}));
        QTRY_COMPARE(m_peer->state(), QAbstractSocket::UnconnectedState);
        // Leaves time for a second 0 to arrive, which the final comparison would catch.
        QTest::qWait(100);
        QCOMPARE(m_recorder->states, (QList<int>{2, 1, 0}));
    }

    void silentUnitIsDropped()
    {
        tcTcpTimeouts timeouts = ShortTimeouts();
        timeouts.idleTimeoutMs = 300;
        Connect(timeouts);
        QElapsedTimer since;
        since.start();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 1, 0}));
        // The link was up before this timer started, so 250 rather than the full 300 ms is asked
        // for.
        QVERIFY(since.elapsed() >= 250);
    }

    void unansweredAttemptFailsAfterWait()
    {
        tcSilentListener silent;
        if (!silent.IsFull())
            QSKIP("the system answers every connection attempt");
        tcTcpTimeouts timeouts = ShortTimeouts();
        timeouts.connectWaitMs = 300;
        StartClient(silent.Port(), timeouts);
        m_client->RequestConnect();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2}));
        // Half the 300 ms limit: the attempt must still be open here and fail later.
        QTest::qWait(150);
        QCOMPARE(m_recorder->states, (QList<int>{2}));
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 0}));
    }

    void destroyingWhileConnectingDoesNotWaitOut()
    {
        tcSilentListener silent;
        if (!silent.IsFull())
            QSKIP("the system answers every connection attempt");
        tcTcpTimeouts timeouts = ShortTimeouts();
        timeouts.connectWaitMs = 10000;
        StartClient(silent.Port(), timeouts);
        m_client->RequestConnect();
        QTRY_COMPARE(m_recorder->states, (QList<int>{2}));
        QElapsedTimer since;
        since.start();
        m_client.reset();
        // Far below the 10 s connect limit, so the destructor must break off the attempt. The
        // recorder outlives the client and still gets the queued 3.
        QVERIFY(since.elapsed() < 2000);
        QTRY_COMPARE(m_recorder->states, (QList<int>{2, 3}));
    }
};

QTEST_GUILESS_MAIN(tst_tcQTcpClient)
#include "tst_tcQTcpClient.moc"
