/*
 * Sends a local file with one block in flight. Once start has measured the file and sent the
 * request, the unit's progress ack moves the engine to the transferring state, and entering that
 * state sends block 1. From then on each ack of the current block releases the next. After the
 * last one an install goes on to the polled installing state, while the other modes wait for the
 * unit's done status.
 */
#include "gui/transfer/tcFileXPut.h"

#include "common/platform/PlainFile.h"

#include <QFile>
#include <QFileInfo>

tcFileXPut::tcFileXPut(void* owner, int context, const char* localFile, const char* remoteFolder,
                       const char* remoteName, tcFileXReqCallback request, tcFileXDataCallback data,
                       int ticks, int mode)
    : tcFileXPut(owner, context, localFile, remoteFolder, remoteName, request, data, nullptr, ticks,
                 mode)
{}

tcFileXPut::tcFileXPut(void* owner, int context, const char* localFile, const char* remoteFolder,
                       const char* remoteName, tcFileXReqCallback request, tcFileXDataCallback data,
                       tcFileXAckReqCallback ackRequest, int ticks, int mode)
    : tcFileX(mode, owner, context, localFile, remoteFolder, remoteName, request, nullptr, data,
              ackRequest, ticks)
{}

void tcFileXPut::start()
{
    const QFileInfo info(m_localFile);
    m_fileSize = !m_localFile.isEmpty() && info.exists() ? info.size() : 0;
    // Rounds up: 1024 bytes make 1 block, 1025 make 2, and an empty or missing file makes 0. A
    // file that cannot be opened is reported only when SendNextBlock needs it.
    m_ownBlockCount = int((m_fileSize + kBlockSize - 1) / kBlockSize);
    m_totalBlocks = m_ownBlockCount;
    enter_state(kStateRequested);
}

int tcFileXPut::enter_state(int n)
{
    const int before = m_state;
    tcFileX::enter_state(n);
    // Only the change into this state sends the first block; entering it again must not send
    // another.
    if (n == kStateTransferring && before != kStateTransferring)
        SendNextBlock();
    return 0;
}

// The file is not kept open, so m_readOffset carries the position between blocks. A file of 2500
// bytes is read at 0, 1024 and 2048, giving blocks of 1024, 1024 and 452 bytes.
void tcFileXPut::SendNextBlock()
{
    QFile file;
    if (m_localFile.isEmpty() || OpenPlainFile(file, m_localFile) != tcPlainFile::teOpen::kOpened ||
        !file.seek(m_readOffset)) {
        Fail(QStringLiteral("File read failed"));
        return;
    }
    tcIddK7Gui::tcFileXData data;
    data.block.resize(size_t(kBlockSize));
    const qint64 count = file.read(reinterpret_cast<char*>(data.block.data()), kBlockSize);
    if (count < 0) {
        Fail(QStringLiteral("File read failed"));
        return;
    }
    data.block.resize(size_t(count));
    m_readOffset += count;
    file.close();
    // Counted before the callback, so an ack that comes back during the call already matches the
    // block.
    ++m_currentBlock;
    data.element139 = uint32_t(m_transferId);
    data.element140 = uint32_t(m_peerId);
    data.blockNumber = uint32_t(m_currentBlock);
    data.element144 = uint32_t(m_totalBlocks);
    if (m_dataCallback != nullptr)
        m_dataCallback(m_owner, m_context, &data);
}

int tcFileXPut::on_ack(const tcIddK7Gui::tcFileXAck& ack)
{
    if (int(ack.element139) != m_transferId)
        return -1;
    if (m_finished)
        return 0;
    const qint64 block = ack.element143;
    const qint64 total = ack.element144;
    const int status = ack.element141;
    const QString text = QString::fromLocal8Bit(ack.element142.c_str());
    switch (m_state) {
    case kStateRequested:
        if (status == kStatusProgress) {
            m_peerId = int(ack.element140);
            Reload();
            enter_state(kStateTransferring);
        } else {
            HandleStatus(0, 0, status, text);
            m_state = kStateIdle;
        }
        return 0;
    case kStateTransferring:
        HandleStatus(block, total, status, text);
        if (m_finished)
            return 0;
        // A repeated ack of block 5 after block 6 has gone out is no match, so it neither sends a
        // block early nor reloads the countdown.
        if (block == m_currentBlock) {
            // Every block the unit takes gives the transfer its whole budget again, so a long
            // transfer that moves never times out; the last one leaves it for the unit's answer.
            Reload();
            if (m_currentBlock < m_ownBlockCount)
                SendNextBlock();
        }
        // Both tests are needed. With 3 blocks, the ack of block 2 has just sent block 3, so
        // m_currentBlock is already 3, but the install begins only with the ack of block 3.
        if (m_mode == kModeInstall && block >= LastBlock() && m_currentBlock == LastBlock())
            enter_state(kStateInstalling);
        return 0;
    case kStateInstalling:
        HandleStatus(block, total, status, text);
        // A report of 40 of 100 shows the install moving and renews the countdown. At 100 of 100
        // the countdown runs on, which limits the wait for the done status.
        if (block < total)
            Reload();
        return 0;
    default:
        return 0;
    }
}
