#pragma once

#include "common/core/DeviceMessages.h"

#include <QString>

#include <cstdint>
#include <vector>

class tcSquare;
class tcSquareManager;
struct tcSqAes67List;

// The receive handlers of what hangs off a unit and of the few system-wide lists the units report:
// peripheral and AES67 devices, cards, surfaces, automation connections, stream translators, the
// clip player, signal and AES67 visibility, associated connections, file transfer, the listen
// monitor and the unit console. Per-unit values go into the proxy and are dropped for a unit
// without one; what concerns the whole system is applied whichever unit sent it.
// GUI thread; the payload belongs to the hub.
class tcDeviceHandlers
{
public:
    // Installs the handlers in the hub's dispatch table.
    explicit tcDeviceHandlers(tcSquareManager& hub);

    void process_FileXAck(int trellId, const uint8_t* payload, int length);
    void process_FileXData(int trellId, const uint8_t* payload, int length);
    void process_Visibility(int trellId, const uint8_t* payload, int length);
    void process_PeripheralInfo(int trellId, const uint8_t* payload, int length);
    void process_PeripheralDel(int trellId, const uint8_t* payload, int length);
    void process_AssocConnList(int trellId, const uint8_t* payload, int length);
    void process_ListenResponse(int trellId, const uint8_t* payload, int length);
    void process_AES67Del(int trellId, const uint8_t* payload, int length);
    void process_AES67Info(int trellId, const uint8_t* payload, int length);
    void process_ConsoleString(int trellId, const uint8_t* payload, int length);
    void process_ClipPlayerStatus(int trellId, const uint8_t* payload, int length);
    void process_OrqConnInfo(int trellId, const uint8_t* payload, int length);
    void process_AssocConnDel(int trellId, const uint8_t* payload, int length);
    void process_AssocConnAdd(int trellId, const uint8_t* payload, int length);
    void process_ConnectedSurfaces(int trellId, const uint8_t* payload, int length);
    void process_RQXInfo(int trellId, const uint8_t* payload, int length);
    void process_RQXDelete(int trellId, const uint8_t* payload, int length);
    void process_StreamTransformInfo(int trellId, const uint8_t* payload, int length);
    void process_DefAes67Visible(int trellId, const uint8_t* payload, int length);
    void process_SrcAes67Visible(int trellId, const uint8_t* payload, int length);
    void process_DstAes67Visible(int trellId, const uint8_t* payload, int length);

private:
    // One chunk of a unit's AES67 visibility list, handed to the collector of its direction; a
    // list the chunk closed goes into the system database.
    using tcCollect = bool (tcSquare::*)(bool begin, bool end, bool replaceAll,
                                         const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                                         tcSqAes67List& finished);
    using tcRefresh = void (tcSquareManager::*)();
    void HandleAes67Visible(int trellId, const uint8_t* payload, int length, tcCollect collect,
                            uint32_t direction, tcRefresh refresh);
    void StoreAes67Visible(int trellId, uint32_t direction, const tcSqAes67List& list);
    void Log(int trellId, const QString& text);

    tcSquareManager& m_hub;
};
