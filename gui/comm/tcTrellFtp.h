#pragma once

#include <QObject>
#include <QString>

// The FTP client of one unit, owned by the unit's proxy. It remembers the unit's address for the
// next connection; the transfers themselves and the command codes its signals carry belong to the
// file transfer layer. GUI thread.
class tcTrellFtp : public QObject
{
    Q_OBJECT

public:
    tcTrellFtp() = default;

    // Dotted IPv4 text, used from the next connection on.
    void setIpAddr(const QString& address);
    // Ends the connection to the unit; with none open only the trace is written.
    void close();

    QString ipAddr() const { return m_ipAddr; }

signals:
    void ftpCommandComplete(int command);
    void ftpDataTransferProgress(qint64 done, qint64 total);
    void ftpCommandError(int command);

private:
    QString m_ipAddr;
};
