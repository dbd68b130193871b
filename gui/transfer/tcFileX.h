#pragma once

#include "common/core/FileTransferMessages.h"

#include <QObject>
#include <QString>

class QTimer;

// The owner's senders of the four messages: each encodes the record and sends it to the owner's
// unit. The record lives only during the call; the result is not used.
using tcFileXReqCallback = int (*)(void* owner, int context, const tcIddK7Gui::tcFileXReq* record);
using tcFileXAckCallback = int (*)(void* owner, int context, const tcIddK7Gui::tcFileXAck* record);
using tcFileXDataCallback = int (*)(void* owner, int context,
                                    const tcIddK7Gui::tcFileXData* record);
using tcFileXAckReqCallback = int (*)(void* owner, int context,
                                      const tcIddK7Gui::tcFileXAckReq* record);

// One file moved between this program and one unit over the unit's own link, in blocks of at most
// 1024 bytes with one block in flight. The engine sends through its owner's callbacks and is
// handed every ack and data record that arrives; it knows no links or unit ids.
//
// Thread: the one that creates it. Its timers fire there, its callbacks run there, and on_ack and
// on_data must be called there. The owner deletes it after status 2 or 4 or the time-out;
// deleting it sends nothing to the unit.
class tcFileX : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBlockSize = int(tcIddK7Gui::tcFileXData::kMaxBlock);

    enum teMode : int {
        kModeTransfer = 0,
        kModeRestore = 1,
        kModeBackup = 2,
        kModeDelete = 3,
        kModeInstall = 4
    };
    enum teState : int {
        kStateIdle = 0,
        kStateRequested = 1,
        kStateTransferring = 2,
        kStateInstalling = 3
    };
    enum teStatus : int {
        kStatusProgress = 1,
        kStatusDone = 2,
        kStatusInfo = 3,
        kStatusError = 4,
        kStatusInstall = 5
    };

    // Texts are 8-bit in the local code page; a null pointer is an empty text.
    tcFileX(int mode, void* owner, int context, const char* localFile, const char* remoteFolder,
            const char* remoteName, tcFileXReqCallback request, tcFileXAckCallback ack,
            tcFileXDataCallback data, int ticks);
    tcFileX(int mode, void* owner, int context, const char* localFile, const char* remoteFolder,
            const char* remoteName, tcFileXReqCallback request, tcFileXAckCallback ack,
            tcFileXDataCallback data, tcFileXAckReqCallback ackRequest, int ticks);
    ~tcFileX() override;

    virtual void start() = 0;
    // -1 when the record belongs to another transfer, else 0.
    [[nodiscard]] virtual int on_ack(const tcIddK7Gui::tcFileXAck& ack);
    [[nodiscard]] virtual int on_data(const tcIddK7Gui::tcFileXData& data);
    virtual int enter_state(int n);

    // Ends a running transfer at the operator's request: timers stopped, no signal, and the unit
    // told by an ack with status 4 when the engine has an ack callback.
    void cancel();
    // A send has no ack callback of its own; one given here lets cancel tell the unit.
    void SetAckCallback(tcFileXAckCallback ack) { m_ackCallback = ack; }

    // The watchdog's and the install poll's periods; tests shorten them.
    void SetTimerIntervals(int tickMs, int pollMs);

    int transfer_id() const { return m_transferId; }
    int peer_id() const { return m_peerId; }
    int state() const { return m_state; }
    int mode() const { return m_mode; }
    QString local_file() const { return m_localFile; }
    QString status_text() const { return m_statusText; }
    // True after status 2 or 4 or the time-out: the engine then acts on nothing more.
    bool finished() const { return m_finished; }

signals:
    void sig_filex_timeout();
    void sig_filex_progress(int value, int maximum);
    void sig_filex_status(int code, QString text);

public slots:
    void slot_filex_timer();
    void slot_flash_timer();

protected:
    // The transfer ends with status 4 and the text.
    void Fail(const QString& text);
    // Applies a reported status as both directions do.
    void HandleStatus(qint64 block, qint64 total, int status, const QString& text);
    void Reload() { m_countdown = m_reloadTicks; }
    // Ends the transfer at the end of the countdown.
    virtual void OnCountdownExpired();
    void StopTimers();
    // The blocks that scale install progress; an empty file counts as its one empty block.
    int ScaleBlocks() const { return qMax(m_ownBlockCount, 1); }
    void SendAck(int status, const QString& text, qint64 block, qint64 total);

    QTimer* m_tickTimer = nullptr;
    QTimer* m_pollTimer = nullptr;
    QString m_statusText;
    int m_transferId = 0;
    int m_peerId = 0;
    int m_state = kStateIdle;
    int m_mode = 0;
    QString m_localFile;
    QString m_remoteFolder;
    QString m_remoteName;
    void* m_owner = nullptr;
    int m_context = 0;
    tcFileXReqCallback m_requestCallback = nullptr;
    tcFileXAckCallback m_ackCallback = nullptr;
    tcFileXDataCallback m_dataCallback = nullptr;
    tcFileXAckReqCallback m_ackRequestCallback = nullptr;
    int m_ownBlockCount = 0;
    qint64 m_totalBlocks = 0;
    qint64 m_currentBlock = 0;
    qint64 m_readOffset = 0;
    qint64 m_fileSize = 0;
    int m_reloadTicks = 0;
    int m_countdown = 0;
    bool m_finished = false;

private:
    void SendRequest();
    void InstallDisplay(qint64 percent, const QString& text);
};
