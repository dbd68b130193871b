#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class tcCurlSession;
typedef void CURL;

// What one step of an FTP command needs, copied into the worker's thread.
struct tcFtpStep
{
    // tcTrellFtp's numbers: step 0 connect, 1 log in, 2 operation, 3 disconnect; kind 0 send,
    // 1 fetch, 2 delete.
    int step = 0;
    int kind = 0;
    QString host;
    quint16 port = 21;
    QString user;
    QString password;
    // A path on the unit, used as given.
    QString remote;
    // The source of a send or the destination of a fetch.
    QString local;
    int connectTimeoutMs = 10000;
    // A step that moves no byte for this long fails.
    int stallSeconds = 30;
    // The most bytes a fetch takes; one that would pass them ends as kEndTooLarge. -1: no limit.
    qint64 maxBytes = -1;
};
Q_DECLARE_METATYPE(tcFtpStep)

// Runs the steps of tcTrellFtp's commands with libcurl, one at a time, in its own thread: the
// owner queues RunStep and hears sig_step_finished for each. The log-in, operation and disconnect
// steps share one connection; a fresh one is made at each connect step. Abort may be called from
// any thread and ends the running step as a failure.
class tcFtpWorker : public QObject
{
    Q_OBJECT

public:
    // How a step ended, as sig_step_finished tells it.
    enum teEnd : int {
        kEndDone = 0,
        kEndFailed = 1,
        // A fetch that passed its byte limit, whether the server announced the size or sent it.
        kEndTooLarge = 2
    };

    tcFtpWorker();
    ~tcFtpWorker() override;

    void Abort() { m_abort.store(true); }

public slots:
    void RunStep(int id, const tcFtpStep& step);
    // Drops the connection; the next step that needs one connects again.
    void CloseConnection();

signals:
    // `end` is a teEnd.
    void sig_step_finished(int id, int end);
    void sig_progress(qint64 done, qint64 total);

private:
    [[nodiscard]] bool Connect(const tcFtpStep& step);
    // The session of the log-in connection, made when there is none; false when libcurl cannot.
    [[nodiscard]] bool OpenSession();
    [[nodiscard]] bool Login(const tcFtpStep& step);
    [[nodiscard]] teEnd Operate(const tcFtpStep& step);
    void Prepare(CURL* handle, const tcFtpStep& step, const QString& path);
    static int OnProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal,
                          long long ulNow);

    // Holds the connection from the log-in step to the disconnect step.
    std::unique_ptr<tcCurlSession> m_session;
    std::atomic<bool> m_abort{false};
    qint64 m_lastDone = -1;
    qint64 m_lastTotal = -1;
};
