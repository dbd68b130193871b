#pragma once

#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A unit's side of the in-band file transfer: files kept in memory by "folder/name", fetched
// (mode 2) block by block as the host acks them, stored when the last block of a send (modes 0, 1,
// 4) arrives, and in mode 4 "installed" with a percentage that grows at each ack request.
// Handles frames on the emulator's thread; the files may be read and set from any thread.
class tcEmulatedFileService
{
public:
    explicit tcEmulatedFileService(uint16_t unitId);

    // Handles messages 21, 22, 23 and 85, appending what the unit answers; false for any other.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    void PutFile(const std::string& folder, const std::string& name, std::vector<uint8_t> bytes);
    // False when the unit holds no such file.
    bool File(const std::string& folder, const std::string& name,
              std::vector<uint8_t>& bytes) const;
    // How far an install gets at each ack request, in percent.
    void SetInstallStep(int percent);

private:
    struct tcTransfer
    {
        uint32_t unitTransferId = 0;
        int mode = 0;
        std::string key;
        std::vector<uint8_t> bytes;
        uint32_t total = 0;
        uint32_t block = 0;
        bool installing = false;
        int percent = 0;
    };

    void OnRequest(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);
    void OnAck(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);
    void OnData(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);
    void OnAckRequest(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);
    static tcEmulatedFrame Ack(uint32_t hostId, const tcTransfer& transfer, uint8_t status,
                               const std::string& text, uint32_t block, uint32_t total);
    static tcEmulatedFrame Block(uint32_t hostId, const tcTransfer& transfer, uint32_t block);

    const uint16_t m_unitId;
    mutable QMutex m_mutex;
    std::map<std::string, std::vector<uint8_t>> m_files;
    // By the host's transfer id.
    std::map<uint32_t, tcTransfer> m_transfers;
    uint32_t m_nextTransfer = 0;
    int m_installStep = 25;
};
