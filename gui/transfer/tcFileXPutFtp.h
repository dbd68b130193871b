#pragma once

#include "gui/comm/tcTrellFtp.h"
#include "gui/transfer/tcFileX.h"

#include <memory>

// Sends one file to a unit by FTP behind the in-band engine's interface (mode 1, no callbacks),
// for units that take their release files that way. The FTP client's progress and result become
// the engine's signals; nothing arrives in-band. The watchdog counts from the start and is
// reloaded by every progress report, so a stalled transfer ends with status 4 "Timed Out" rather
// than waiting for ever; sig_filex_timeout is never emitted.
class tcFileXPutFtp : public tcFileX
{
    Q_OBJECT

public:
    // `address` is the unit's IPv4 address in host byte order.
    tcFileXPutFtp(void* owner, int context, const char* localFile, const char* remoteFolder,
                  const char* remoteName, quint32 address, int ticks);
    ~tcFileXPutFtp() override;

    // The account and port of the next start; the units' defaults otherwise.
    void SetAccount(const tcFtpAccount& account) { m_account = account; }

    void start() override;
    [[nodiscard]] int on_ack(const tcIddK7Gui::tcFileXAck& ack) override;
    [[nodiscard]] int on_data(const tcIddK7Gui::tcFileXData& data) override;
    // Whatever n is, the file is sent.
    int enter_state(int n) override;

public slots:
    void onFtpDataTransferProgress(qint64 done, qint64 total);
    void onFtpCommandError(int code);
    void onFtpCommandComplete(int code);

protected:
    void OnCountdownExpired() override;

private:
    // Reports the end; a client still retrying is stopped when the owner deletes the transfer.
    void Finish(int status, const QString& text);

    std::unique_ptr<tcTrellFtp> m_ftp;
    quint32 m_address = 0;
    tcFtpAccount m_account;
    qint64 m_lastDone = 0;
    qint64 m_lastTotal = 0;
};
