/*
 * Runs file transfers as a dialogue keyed by the host's transfer id. OnRequest opens a transfer; a
 * fetch then moves on with the host's acks in OnAck, a send with its data blocks in OnData, and
 * the install after a send with OnAckRequest. A send collects its bytes in the transfer and
 * reaches m_files only when complete, so an abandoned one leaves the stored file as it was. Frames
 * that fail to decode, and later frames that fit no open transfer, get no answer.
 */
#include "emulator/tcEmulatedFileService.h"

#include "common/core/FileTransferMessages.h"
#include "common/core/MessageCatalogue.h"

#include <QMutexLocker>

#include <algorithm>

using namespace tcIddK7Gui;

namespace {

constexpr size_t kBlock = tcFileXData::kMaxBlock;

std::string Key(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

template <class tRecord>
std::vector<uint8_t> Encoded(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

} // namespace

tcEmulatedFileService::tcEmulatedFileService(uint16_t unitId) : m_unitId(unitId) {}

void tcEmulatedFileService::PutFile(const std::string& folder, const std::string& name,
                                    std::vector<uint8_t> bytes)
{
    QMutexLocker lock(&m_mutex);
    m_files[Key(folder, name)] = std::move(bytes);
}

bool tcEmulatedFileService::File(const std::string& folder, const std::string& name,
                                 std::vector<uint8_t>& bytes) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_files.find(Key(folder, name));
    if (found == m_files.end())
        return false;
    bytes = found->second;
    return true;
}

void tcEmulatedFileService::SetInstallStep(int percent)
{
    QMutexLocker lock(&m_mutex);
    m_installStep = percent;
}

bool tcEmulatedFileService::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                    std::vector<tcEmulatedFrame>& replies)
{
    // Held for the whole frame: the handlers below use the files, the transfers and the install
    // step without locking themselves.
    QMutexLocker lock(&m_mutex);
    switch (msgId) {
    case kMsgFileTransferRequest:
        OnRequest(body, replies);
        return true;
    case kMsgFileTransferAck:
        OnAck(body, replies);
        return true;
    case kMsgFileTransferData:
        OnData(body, replies);
        return true;
    case kMsgFileTransferAckReq:
        OnAckRequest(body, replies);
        return true;
    default:
        return false;
    }
}

tcEmulatedFrame tcEmulatedFileService::Ack(uint32_t hostId, const tcTransfer& transfer,
                                           uint8_t status, const std::string& text, uint32_t block,
                                           uint32_t total)
{
    tcFileXAck ack;
    ack.element139 = hostId;
    ack.element140 = transfer.unitTransferId;
    // The status values sent by this class are 1 to go on, 2 for finished, 4 for an error and 5
    // while an install runs.
    ack.element141 = status;
    ack.element142 = text;
    ack.element143 = block;
    ack.element144 = total;
    return tcEmulatedFrame{kMsgFileTransferAck, 0, Encoded(ack)};
}

tcEmulatedFrame tcEmulatedFileService::Block(uint32_t hostId, const tcTransfer& transfer,
                                             uint32_t block)
{
    tcFileXData data;
    data.element139 = hostId;
    data.element140 = transfer.unitTransferId;
    data.blockNumber = block;
    data.element144 = transfer.total;
    // Block numbers start at 1, so block 2 starts at offset kBlock. Both ends are clamped to the
    // file size: a file of kBlock + 1 bytes has one byte in block 2, and an empty file gives an
    // empty block 1.
    const size_t start = std::min(transfer.bytes.size(), size_t(block - 1) * kBlock);
    const size_t end = std::min(transfer.bytes.size(), start + kBlock);
    data.block.assign(transfer.bytes.begin() + long(start), transfer.bytes.begin() + long(end));
    return tcEmulatedFrame{kMsgFileTransferData, 0, Encoded(data)};
}

void tcEmulatedFileService::OnRequest(const std::vector<uint8_t>& body,
                                      std::vector<tcEmulatedFrame>& replies)
{
    tcFileXReq request;
    if (request.Decode(body.data(), body.size()) != 0)
        return;
    tcTransfer transfer;
    // Unit 7's first transfer gets 7001, its second 7002.
    transfer.unitTransferId = uint32_t(m_unitId) * 1000 + ++m_nextTransfer;
    transfer.mode = request.element136;
    transfer.key = Key(request.element137, request.element138);
    const uint32_t hostId = request.element139;
    if (transfer.mode == 2) {
        const auto found = m_files.find(transfer.key);
        if (found == m_files.end()) {
            replies.push_back(Ack(hostId, transfer, 4, "File not found", 0, 0));
            return;
        }
        // A copy, so replacing the file during the fetch does not mix two contents in the blocks
        // sent.
        transfer.bytes = found->second;
        // An empty file still travels as one empty block.
        transfer.total =
            uint32_t(std::max<size_t>(1, (transfer.bytes.size() + kBlock - 1) / kBlock));
        replies.push_back(Ack(hostId, transfer, 1, "Okay", 0, transfer.total));
        replies.push_back(Block(hostId, transfer, 1));
        // The number of the last block sent; OnAck waits for the host to confirm it before sending
        // the next.
        transfer.block = 1;
    } else {
        replies.push_back(Ack(hostId, transfer, 1, "Okay", 0, 0));
    }
    // A new request with a host id already in use replaces the transfer open under it.
    m_transfers[hostId] = std::move(transfer);
}

void tcEmulatedFileService::OnAck(const std::vector<uint8_t>& body,
                                  std::vector<tcEmulatedFrame>& replies)
{
    tcFileXAck ack;
    if (ack.Decode(body.data(), body.size()) != 0)
        return;
    const auto found = m_transfers.find(ack.element139);
    if (found == m_transfers.end())
        return;
    tcTransfer& transfer = found->second;
    // A host that gives up a send says so with an error ack.
    if (transfer.mode != 2) {
        if (ack.element141 == 4)
            m_transfers.erase(found);
        return;
    }
    // An ack of the last block ends the fetch without an answer, as does a status other than 1.
    // With a total of 3, acks of 1 and 2 bring blocks 2 and 3, and the ack of 3 ends it.
    if (ack.element141 != 1 || ack.element143 >= transfer.total) {
        m_transfers.erase(found);
        return;
    }
    if (ack.element143 == transfer.block) {
        ++transfer.block;
        replies.push_back(Block(ack.element139, transfer, transfer.block));
    }
}

void tcEmulatedFileService::OnData(const std::vector<uint8_t>& body,
                                   std::vector<tcEmulatedFrame>& replies)
{
    tcFileXData data;
    if (data.Decode(body.data(), body.size()) != 0)
        return;
    const uint32_t hostId = data.element139;
    const auto found = m_transfers.find(hostId);
    if (found == m_transfers.end() || found->second.mode == 2 || found->second.installing)
        return;
    tcTransfer& transfer = found->second;
    // The count starts at 0, so the first block must be 1 and each later one exactly one higher; a
    // repeated or skipped number ends the send and nothing is stored.
    if (data.blockNumber != transfer.block + 1) {
        replies.push_back(
            Ack(hostId, transfer, 4, "Block out of order", data.blockNumber, data.element144));
        m_transfers.erase(found);
        return;
    }
    transfer.block = data.blockNumber;
    transfer.total = data.element144;
    transfer.bytes.insert(transfer.bytes.end(), data.block.begin(), data.block.end());
    // A total of 0 counts as 1, so the first block completes an empty file.
    if (transfer.block < std::max<uint32_t>(transfer.total, 1)) {
        replies.push_back(Ack(hostId, transfer, 1, "Okay", transfer.block, transfer.total));
        return;
    }
    m_files[transfer.key] = transfer.bytes;
    // The file is stored already, but the transfer stays open under status 1 so that OnAckRequest
    // can report the install and give the final status 2.
    if (transfer.mode == 4) {
        transfer.installing = true;
        replies.push_back(Ack(hostId, transfer, 1, "Okay", transfer.block, transfer.total));
        return;
    }
    replies.push_back(Ack(hostId, transfer, 2, "Okay", transfer.block, transfer.total));
    m_transfers.erase(found);
}

void tcEmulatedFileService::OnAckRequest(const std::vector<uint8_t>& body,
                                         std::vector<tcEmulatedFrame>& replies)
{
    tcFileXAckReq request;
    if (request.Decode(body.data(), body.size()) != 0)
        return;
    const auto found = m_transfers.find(request.element139);
    if (found == m_transfers.end() || !found->second.installing)
        return;
    tcTransfer& transfer = found->second;
    // With the default step of 25 the first three requests report 25, 50 and 75 and the fourth
    // completes; a step of 40 gives 40, 80 and then the capped 100.
    transfer.percent = std::min(100, transfer.percent + m_installStep);
    if (transfer.percent < 100) {
        replies.push_back(
            Ack(request.element139, transfer, 5, "Installing", uint32_t(transfer.percent), 100));
        return;
    }
    replies.push_back(Ack(request.element139, transfer, 2, "Install complete", 100, 100));
    m_transfers.erase(found);
}
