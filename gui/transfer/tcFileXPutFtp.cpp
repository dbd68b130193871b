/*
 * Hands a file to an FTP client and translates the client's reports into the signals of a transfer
 * engine. Each start makes a new client, connects its three signals and begins the upload by
 * entering the transferring state. Progress reloads the countdown; an error, a completion or an
 * expired countdown goes through Finish. Reports that come after that are ignored.
 */
#include "gui/transfer/tcFileXPutFtp.h"

#include "common/core/TextHelpers.h"

#include <QDebug>
#include <QDir>

tcFileXPutFtp::tcFileXPutFtp(void* owner, int context, const char* localFile,
                             const char* remoteFolder, const char* remoteName, quint32 address,
                             int ticks)
    : tcFileX(kModeRestore, owner, context, localFile, remoteFolder, remoteName, nullptr, nullptr,
              nullptr, ticks),
      m_address(address)
{}

// The client goes first, aborting what it still runs: its reports come into this object.
tcFileXPutFtp::~tcFileXPutFtp()
{
    // Done in the body, while all members are still whole; the implicit destruction would take the
    // members declared after m_ftp first.
    m_ftp.reset();
}

void tcFileXPutFtp::start()
{
    m_ftp = std::make_unique<tcTrellFtp>();
    m_ftp->setIpAddr(QString::fromStdString(Ipv4ToStr(m_address)));
    m_ftp->setAccount(m_account);
    // Direct connections run the slots inside the client's emit. They are made before the upload
    // begins, so that no early report is lost.
    connect(m_ftp.get(), &tcTrellFtp::ftpDataTransferProgress, this,
            &tcFileXPutFtp::onFtpDataTransferProgress, Qt::DirectConnection);
    connect(m_ftp.get(), &tcTrellFtp::ftpCommandError, this, &tcFileXPutFtp::onFtpCommandError,
            Qt::DirectConnection);
    connect(m_ftp.get(), &tcTrellFtp::ftpCommandComplete, this,
            &tcFileXPutFtp::onFtpCommandComplete, Qt::DirectConnection);
    m_lastDone = 0;
    m_lastTotal = 0;
    enter_state(kStateTransferring);
}

int tcFileXPutFtp::on_ack(const tcIddK7Gui::tcFileXAck&)
{
    return -1;
}

int tcFileXPutFtp::on_data(const tcIddK7Gui::tcFileXData&)
{
    return -1;
}

// The base call does nothing when the state is already transferring, but the upload is started on
// every call.
int tcFileXPutFtp::enter_state(int)
{
    // The watchdog counts while the send runs; the base change sends no request in this state.
    tcFileX::enter_state(kStateTransferring);
    Reload();
    // The folder and name are joined with a slash: "a/b" and "x.bin" give "a/b/x.bin".
    const QString remote = QDir(m_remoteFolder).filePath(m_remoteName);
    if (!m_ftp->SendPutFile(remote, m_localFile))
        Finish(kStatusError, QStringLiteral("File read failed"));
    return 0;
}

void tcFileXPutFtp::onFtpDataTransferProgress(qint64 done, qint64 total)
{
    if (m_finished)
        return;
    // A fall in the count or a new total means the upload did not simply go on: 4096 of 10000
    // followed by 1024 of 10000 ends it. An equal count passes, and so does any report that
    // follows a count of 0.
    if (m_lastDone != 0 && m_lastTotal != 0 && (done < m_lastDone || total != m_lastTotal)) {
        Finish(kStatusError, QStringLiteral("Device may be out of storage space."));
        return;
    }
    m_lastDone = done;
    m_lastTotal = total;
    Reload();
    emit sig_filex_progress(int(done), int(total));
}

void tcFileXPutFtp::onFtpCommandError(int code)
{
    qDebug("%s", qPrintable(
                     QStringLiteral("%1( %2)").arg(QStringLiteral("onFtpCommandError")).arg(code)));
    if (!m_finished)
        Finish(kStatusError, QStringLiteral("transfer failed"));
}

void tcFileXPutFtp::onFtpCommandComplete(int code)
{
    qDebug("%s",
           qPrintable(
               QStringLiteral("%1( %2)").arg(QStringLiteral("onFtpCommandComplete")).arg(code)));
    if (!m_finished)
        Finish(kStatusDone, QStringLiteral("transfer is complete"));
}

// The client is not stopped here; m_finished makes the slots drop what it still reports.
void tcFileXPutFtp::OnCountdownExpired()
{
    Finish(kStatusError, QStringLiteral("Timed Out"));
}

void tcFileXPutFtp::Finish(int status, const QString& text)
{
    StopTimers();
    m_finished = true;
    m_statusText = text;
    emit sig_filex_status(status, text);
}
