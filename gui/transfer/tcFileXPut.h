#pragma once

#include "gui/transfer/tcFileX.h"

// Sends a file to a unit (modes 0, 1 and 4). The next block is read, from the file opened again
// for it (as a plain file only: tcPlainFile), only when the unit has acked the one before. In mode
// 4 the engine then polls the unit with ack requests while it installs, turning its acks into the
// second half of the progress.
class tcFileXPut : public tcFileX
{
    Q_OBJECT

public:
    tcFileXPut(void* owner, int context, const char* localFile, const char* remoteFolder,
               const char* remoteName, tcFileXReqCallback request, tcFileXDataCallback data,
               int ticks, int mode);
    tcFileXPut(void* owner, int context, const char* localFile, const char* remoteFolder,
               const char* remoteName, tcFileXReqCallback request, tcFileXDataCallback data,
               tcFileXAckReqCallback ackRequest, int ticks, int mode);

    void start() override;
    [[nodiscard]] int on_ack(const tcIddK7Gui::tcFileXAck& ack) override;
    int enter_state(int n) override;

private:
    void SendNextBlock();
    // The number of the block that ends the file; an empty file is sent as one empty block.
    qint64 LastBlock() const { return qMax<qint64>(m_ownBlockCount, 1); }
};
