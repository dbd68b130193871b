#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QThread;
class QTemporaryFile;
class tcFtpWorker;

// The unit FTP account and how long the client waits; the defaults are the units' own.
struct tcFtpAccount
{
    // The defaults with the login the operator set in the settings; an empty part keeps the
    // default.
    static tcFtpAccount WithLogin(const QString& user, const QString& password);

    QString user = QStringLiteral("square");
    QString password = QStringLiteral("fenwik3");
    quint16 port = 21;
    int connectTimeoutMs = 10000;
    // A step that moves no byte for this long fails (and is retried like any failure).
    int stallSeconds = 30;
};

// The FTP client of one unit: a queue of whole-file commands (send, fetch, delete), each of which
// connects, logs in, does its operation and disconnects, repeating a failed step until the
// command has used its retries. A fetch has a byte limit; one that passes it fails at once, since
// the file stays as large at the next try. The protocol runs in a worker thread of its own, started
// with the first command; the object itself, its signals and the queue belong to the thread that
// owns it (the GUI thread for a unit proxy's client). Every unit proxy owns one.
class tcTrellFtp : public QObject
{
    Q_OBJECT

public:
    // The command codes the signals carry.
    static constexpr int kCodeGet = 8;
    static constexpr int kCodePut = 9;
    static constexpr int kCodeRemove = 10;
    static constexpr int kMaxRetries = 5;
    // Why a command failed, as ftpCommandError tells it: its last try failed on the way (network,
    // server, local file), or a fetch passed its byte limit.
    static constexpr int kErrorTransfer = 0;
    static constexpr int kErrorTooLarge = 1;

    explicit tcTrellFtp(QObject* parent = nullptr);
    // Aborts the running step and waits for the worker thread to end.
    ~tcTrellFtp() override;

    // Dotted IPv4 text, used from the next connection on.
    void setIpAddr(const QString& address);
    void setAccount(const tcFtpAccount& account) { m_account = account; }

    // Queues sending the local file to `remote`; false, with nothing queued, when the local file
    // does not open as a plain file (tcPlainFile). Each attempt opens it so again.
    [[nodiscard]] bool SendPutFile(const QString& remote, const QString& local);
    // Queues fetching `remote` into the local file, which is truncated; false, with nothing
    // queued, when it does not open. A file of more than `maxBytes` is not taken: the command
    // fails with kErrorTooLarge, and the local file holds no more than `maxBytes` of it.
    [[nodiscard]] bool SendGetFile(const QString& local, const QString& remote, qint64 maxBytes);
    void SendDeleteFile(const QString& remote);
    // Sends the text (local 8-bit code page) from a temporary file of its own; false, with nothing
    // queued, when that file cannot be written.
    [[nodiscard]] bool SendPutText(const QString& remote, const QString& text);
    // The same for bytes already encoded as the unit reads them.
    [[nodiscard]] bool SendPutBytes(const QString& remote, const QByteArray& bytes);
    // Ends the connection to the unit once the running step is over.
    void close();
    // Ends the running step as a failure, which the retry rule then handles.
    void abort();

    QString ipAddr() const { return m_ipAddr; }
    int PendingCount() const { return static_cast<int>(m_queue.size()); }

signals:
    void ftpCommandComplete(int command);
    void ftpDataTransferProgress(qint64 done, qint64 total);
    // `reason` is kErrorTransfer or kErrorTooLarge.
    void ftpCommandError(int command, int reason);

private slots:
    // `end` is a tcFtpWorker::teEnd.
    void onCommandFinished(int id, int end);

private:
    struct tcCommand
    {
        QString remote;
        int kind = 0;
        int step = 0;
        int retries = 0;
        QString local;
        // The file of SendPutText, removed with the command.
        std::shared_ptr<QTemporaryFile> text;
        // A fetch's byte limit; -1 for the others.
        qint64 maxBytes = -1;
        int error = kErrorTransfer;
    };

    void Queue(tcCommand command);
    void StartStep();
    static int CodeOf(int kind);
    static const char* KindName(int kind);
    static const char* StepName(int step);

    QString m_ipAddr;
    tcFtpAccount m_account;
    QList<tcCommand> m_queue;
    // Tells the running step's report from that of a step whose command was given up.
    int m_stepId = 0;
    QThread* m_thread = nullptr;
    tcFtpWorker* m_worker = nullptr;
};
