#pragma once

#include "gui/transfer/tcFileX.h"

// Fetches a file from a unit (mode 2). Blocks are written in order only, each to the local file
// opened again for it; the unit learns of each written block by an ack.
class tcFileXGet : public tcFileX
{
    Q_OBJECT

public:
    // The largest file a fetch takes unless told otherwise.
    static constexpr qint64 kDefaultSizeCap = qint64(1) << 30;

    tcFileXGet(void* owner, int context, const char* localFile, const char* remoteFolder,
               const char* remoteName, tcFileXReqCallback request, tcFileXAckCallback ack,
               int ticks);

    void start() override;
    [[nodiscard]] int on_ack(const tcIddK7Gui::tcFileXAck& ack) override;
    [[nodiscard]] int on_data(const tcIddK7Gui::tcFileXData& data) override;

    // A unit that announces more bytes than this is refused.
    void SetSizeCap(qint64 bytes) { m_sizeCap = bytes; }

private:
    // Takes the total a unit announced; false, with the transfer ended, when it is unusable.
    [[nodiscard]] bool TakeTotal(qint64 total);
    // Tells the unit and ends the transfer with status 4.
    void Refuse(const QString& text, qint64 block, qint64 total);
    [[nodiscard]] bool Write(const tcIddK7Gui::tcFileXData& data) const;

    qint64 m_sizeCap = kDefaultSizeCap;
    bool m_totalKnown = false;
};
