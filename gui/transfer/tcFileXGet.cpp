/*
 * Receives a file block by block and stores it locally. The request goes out at start; the unit's
 * progress ack, or its first data block, begins the transfer. Each new block is checked for order
 * and size, written, and only then acked, which lets the unit send the next. The first announced
 * total is binding for the rest of the transfer, and the block that reaches it ends the fetch
 * through HandleStatus.
 */
#include "gui/transfer/tcFileXGet.h"

#include <QFile>

tcFileXGet::tcFileXGet(void* owner, int context, const char* localFile, const char* remoteFolder,
                       const char* remoteName, tcFileXReqCallback request, tcFileXAckCallback ack,
                       int ticks)
    : tcFileX(kModeBackup, owner, context, localFile, remoteFolder, remoteName, request, ack,
              nullptr, ticks)
{}

void tcFileXGet::start()
{
    enter_state(kStateRequested);
}

int tcFileXGet::on_ack(const tcIddK7Gui::tcFileXAck& ack)
{
    if (int(ack.element139) != m_transferId)
        return -1;
    // An ack matters only as the answer to the request. Later ones are still claimed with 0, as
    // they carry this transfer's id.
    if (m_state != kStateRequested || m_finished)
        return 0;
    if (ack.element141 == kStatusProgress) {
        m_peerId = int(ack.element140);
        if (!TakeTotal(ack.element144))
            return 0;
        m_currentBlock = 0;
        Reload();
        enter_state(kStateTransferring);
        return 0;
    }
    HandleStatus(0, 0, ack.element141, QString::fromLocal8Bit(ack.element142.c_str()));
    m_state = kStateIdle;
    return 0;
}

// Runs before a block is written, so a refused total leaves the local file untouched by that
// block. With the default cap of 1 GiB and blocks of 1024 bytes, 1048576 blocks pass and 1048577
// are refused.
bool tcFileXGet::TakeTotal(qint64 total)
{
    if (m_totalKnown && total != m_totalBlocks) {
        Refuse(QStringLiteral("File transfer total changed"), m_currentBlock, total);
        return false;
    }
    if (total * kBlockSize > m_sizeCap) {
        Refuse(QStringLiteral("File too large"), m_currentBlock, total);
        return false;
    }
    m_totalBlocks = total;
    m_totalKnown = true;
    return true;
}

void tcFileXGet::Refuse(const QString& text, qint64 block, qint64 total)
{
    // The ack goes out before Fail emits the status after which the owner may delete the engine.
    SendAck(kStatusError, text, block, total);
    Fail(text);
}

int tcFileXGet::on_data(const tcIddK7Gui::tcFileXData& data)
{
    if (int(data.element139) != m_transferId)
        return -1;
    if (m_state == kStateIdle || m_finished)
        return 0;
    // Data that overtakes the ack counts as the unit's consent.
    if (m_state == kStateRequested)
        enter_state(kStateTransferring);
    const qint64 block = data.blockNumber;
    const qint64 total = data.element144;
    if (!TakeTotal(total))
        return 0;
    if (block == m_currentBlock && block > 0) {
        // The unit did not hear the ack of this block: say it again, write nothing.
        SendAck(kStatusProgress, QStringLiteral("Okay"), block, total);
        return 0;
    }
    // After block 5 only block 6 is new, and only if the total is at least 6. Block 0 also ends up
    // here and is refused.
    if (block != m_currentBlock + 1 || block > total) {
        Refuse(QStringLiteral("Block out of order"), block, total);
        return 0;
    }
    if (data.blockTooLong || data.block.size() > size_t(kBlockSize) || !Write(data)) {
        SendAck(kStatusError, QStringLiteral("Write Failed"), block, total);
        Fail(QStringLiteral("File write failed"));
        return 0;
    }
    // Must be advanced before HandleStatus below, which accepts the done status only for the
    // current block and total.
    m_currentBlock = block;
    Reload();
    m_statusText.clear();
    emit sig_filex_progress(int(block), int(total));
    SendAck(kStatusProgress, QStringLiteral("Okay"), block, total);
    if (block == total)
        HandleStatus(block, total, kStatusDone, QStringLiteral("Okay"));
    return 0;
}

// Block 1 truncates whatever an earlier fetch left, and later blocks are appended. A short write
// or a failed flush counts as a failure, so no ack is sent for bytes that did not leave the
// buffer.
bool tcFileXGet::Write(const tcIddK7Gui::tcFileXData& data) const
{
    QFile file(m_localFile);
    const QIODevice::OpenMode mode = data.blockNumber == 1
                                         ? QIODevice::WriteOnly | QIODevice::Truncate
                                         : QIODevice::WriteOnly | QIODevice::Append;
    if (m_localFile.isEmpty() || !file.open(mode))
        return false;
    const qint64 length = qint64(data.block.size());
    return file.write(reinterpret_cast<const char*>(data.block.data()), length) == length &&
           file.flush();
}
