#pragma once

#include "common/core/FileTransferMessages.h"
#include "common/core/MessageCatalogue.h"
#include "tests/support/HubTestFixture.h"

#include <optional>

// For tests of a transfer that must take records from its own unit only: the transfer id the held
// unit was asked for, and another unit's ack or data block carrying it.

// The transfer id of the last request `unit` received, once it has received `count` requests;
// none when they do not arrive.
inline std::optional<uint32_t> RequestedTransferId(const tcUnitEmulator& emulator, int unit,
                                                   int count = 1)
{
    if (!emulator.WaitForMessage(unit, kMsgFileTransferRequest, tcHubFixture::kWaitMs, count))
        return std::nullopt;
    std::optional<uint32_t> id;
    for (const tcEmulatedFrame& frame : emulator.Received(unit)) {
        tcIddK7Gui::tcFileXReq request;
        if (frame.msgId == kMsgFileTransferRequest &&
            request.Decode(frame.body.data(), frame.body.size()) == 0)
            id = request.element139;
    }
    return id;
}

// An ack with status 4, which would end the transfer at once.
inline tcIddK7Gui::tcFileXAck ForgedErrorAck(uint32_t transferId)
{
    tcIddK7Gui::tcFileXAck ack;
    ack.element139 = transferId;
    ack.element141 = 4;
    ack.element142 = "forged";
    return ack;
}

// The one and last block of a file, which would end a fetch with its bytes.
inline tcIddK7Gui::tcFileXData ForgedWholeFile(uint32_t transferId,
                                               const std::vector<uint8_t>& bytes)
{
    tcIddK7Gui::tcFileXData data;
    data.element139 = transferId;
    data.blockNumber = 1;
    data.element144 = 1;
    data.block = bytes;
    return data;
}
