#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server on 127.0.0.1 for the FTP client's tests: pyftpdlib, run by the system's
// Python, serving `root` on a port of its own choosing to the unit account ("square", "fenwik3").
// It is killed when this object goes, or earlier by Kill, which acts as a unit that dies
// mid-transfer. It notes every fetch it is asked for, so a test counts what reached the unit
// rather than what a client meant to send.
class tcFtpTestServer
{
public:
    tcFtpTestServer() = default;
    ~tcFtpTestServer();

    tcFtpTestServer(const tcFtpTestServer&) = delete;
    tcFtpTestServer& operator=(const tcFtpTestServer&) = delete;

    // Every right: enter, list, fetch, append, delete, rename, make folders, store, change mode
    // and time. A server without "w" refuses every STOR.
    static constexpr const char* kAllRights = "elradfmwMT";

    // Starts serving `root`, moving at most `bytesPerSecond` on each data connection (0 without
    // a limit) and granting the unit account `rights` (pyftpdlib's letters); false, with the
    // reason in Error, when it does not come up.
    [[nodiscard]] bool Start(const QString& root, int bytesPerSecond = 0,
                             const char* rights = kAllRights);
    // Before Start: false makes the server refuse SIZE, so a client learns a file's size only
    // by fetching it (the server's reply to RETR names no size either).
    void SetSizeAnswered(bool answered) { m_sizeAnswered = answered; }
    void Kill();
    // Sends the answer to a passive-mode request (EPSV) on the connection that logged in last
    // before the client asks, and returns once it is sent; the EPSV that then comes gets no other
    // answer. The answer is thus already in when the client looks for it, as from a server that
    // is quicker than the client. False when no client is logged in.
    [[nodiscard]] bool AnswerPassiveAhead();
    // The path below `root` ("/a/b.lst") of every file fetched (RETR) since Start, in the order
    // asked, files missing included. A fetch is noted before the server answers it, so it is
    // listed once the client has its answer.
    [[nodiscard]] QStringList Fetched() const;

    quint16 Port() const { return m_port; }
    qint64 ProcessId() const { return m_process.processId(); }
    QString Error() const { return m_error; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    bool m_sizeAnswered = true;
    QTemporaryDir m_notes;
    QString m_error;
};
