#pragma once

#include "gui/comm/tcCommGuiRxParser.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class tcQTcpClient;

// The receive thread of one link: connects when asked, reads and parses, closes on errors.
class tcQTcpThrd : public QThread
{
public:
    explicit tcQTcpThrd(tcQTcpClient* client) : m_client(client) {}

protected:
    void run() override;

private:
    tcQTcpClient* m_client;
};

// Waits of the link in milliseconds; the defaults are the program's, tests pass short ones.
struct tcTcpTimeouts
{
    uint32_t idleTimeoutMs = 120000; // 0 turns the idle drop off
    int connectWaitMs = 5000;
    int receiveWaitMs = 5000; // also how often the idle check runs
    int requestPollMs = 100;
    int sendLimitMs = 2000;
};

// The TCP link to one unit. The GUI thread constructs, starts, sends, closes and destroys it; the
// link's own thread connects, receives and parses. Nothing retries on its own: a failed or closed
// connection reports state 0 and stays closed until RequestConnect is called again.
//
// Signals are emitted on the receive thread (and by Close or Send on the caller's thread), so
// receivers on the GUI thread connect them queued. A sig_tcp_have_msg body is a QByteArray, so a
// frame still queued when its receiver goes is freed with the event.
//
// Descriptor lifetime: only the receive thread (or the destructor after it has ended) closes a
// socket; other threads shut it down, which wakes the thread's poll.
class tcQTcpClient : public QObject
{
    Q_OBJECT

public:
    enum teState : int {
        Closed = 0,
        Connected = 1,
        Connecting = 2,
        ShutDown = 3,
    };

    tcQTcpClient(const char* address, int port, int trellId, const tcTcpTimeouts& timeouts = {});
    ~tcQTcpClient() override;
    tcQTcpClient(const tcQTcpClient&) = delete;
    tcQTcpClient& operator=(const tcQTcpClient&) = delete;

    // Starts the receive thread; called once, after the signals are connected.
    void Start();
    // Asks for one connection attempt, which starts within requestPollMs.
    void RequestConnect();
    void Close();
    // Sets the stop flag and wakes the receive thread without waiting for it, so that an owner
    // with many links lets them all wind down at once before destroying them one by one.
    void RequestStop();
    // Writes one whole frame. Returns its length, or -1 when not connected, for a frame longer than
    // any unit accepts, or when it could not be written whole; a frame that went out only in part
    // closes the link, so the unit never sees half a frame followed by the next one.
    int Send(const char* data, int length);

    bool IsConnected() const { return m_connected.load(); }
    int TrellId() const { return m_trellId; }

signals:
    void sig_tcp_connect(int trellId, int state);
    void sig_tcp_have_msg(int trellId, int msgId, const QByteArray& body);

private:
    friend class tcQTcpThrd;
    using tcClock = std::chrono::steady_clock;

    void RunLoop();
    void ReceiveOnce();
    // Returns true when a connection attempt was asked for, false on stop.
    bool WaitForConnectRequest();
    bool OpenSocket();
    // Shuts the socket, marks the link closed and reports state 0 when a socket was open. Any
    // thread.
    void CloseSteps();
    // Closes sockets that other threads have shut down; receive thread only.
    void ReleaseRetiredSocket();
    // Polls `fd` for `events` together with the wake-up descriptor; the fd's returned events, 0 on
    // a time-out or a wake-up, -1 on a poll error.
    int WaitFor(int fd, short events, int timeoutMs);
    void Wake();
    bool IdleTooLong() const;

    std::atomic<bool> m_stop{false};
    uint32_t m_address;
    int m_trellId;
    std::atomic<bool> m_connected{false};
    tcClock::time_point m_lastRx; // receive thread only
    tcTcpTimeouts m_timeouts;
    uint16_t m_port;
    int m_socket = -1;        // guarded by m_mutex
    int m_retiredSocket = -1; // shut down, waiting for the receive thread to close it; m_mutex
    int m_wakeFd = -1;
    std::atomic<bool> m_connectRequested{false};
    std::unique_ptr<tcQTcpThrd> m_thread;
    QMutex m_mutex{QMutex::Recursive};
    tcCommGuiRxParser m_parser{this};
};
