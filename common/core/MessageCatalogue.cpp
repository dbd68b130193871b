/*
 * Gives a message id its readable name through a linear search of one constant table. MessageName
 * reduces the id to its low byte, compares that with the rows from the top and returns the first
 * match, or a text holding the number when no row matches. The table is never written after it is
 * set up, so calls do not affect one another.
 */
#include "common/core/MessageCatalogue.h"

#include <iterator>

namespace {

struct tcMsgName
{
    uint16_t id;
    // Points at a string literal, which lives as long as the program, so the table owns and frees
    // nothing.
    const char* name;
};

// A new message needs a row here, or it is shown as unknown. The array takes its size from the
// rows, so there is no count to update. Rows may stand in any order as long as their ids differ;
// with a repeated id the upper row would win.
const tcMsgName kNames[] = {
    {kMsgVersion, "Version"},
    {kMsgSrcSignalList, "Src Signal List"},
    {kMsgDstSignalList, "Dst Signal List"},
    {kMsgDstDelete, "Dst Delete"},
    {kMsgSrcDelete, "Src Delete"},
    {kMsgObsolete06, "Obsolete 0x0006"},
    {kMsgLioData, "Lio Data"},
    {kMsgSalvoData, "Salvo Data"},
    {kMsgNetInfo, "Net Info"},
    {kMsgHeartbeat, "Heartbeat"},
    {kMsgClockInfo, "Clock Info"},
    {kMsgInputGainInfo, "Input Gain Info"},
    {kMsgOutputGainInfo, "Output Gain Info"},
    {kMsgInputGainLevel, "Input Gain Level"},
    {kMsgOutputGainLevel, "Output Gain Level"},
    {kMsgSilenceConfig, "Silence Config"},
    {kMsgSilenceManual, "Silence Manual"},
    {kMsgTimestamp, "Timestamp"},
    {kMsgObsolete19, "Obsolete 0x0001d"},
    {kMsgFrontPanelPassword, "Front Panel Password"},
    {kMsgFileTransferRequest, "File Transfer Request"},
    {kMsgFileTransferAck, "File Transfer Ack"},
    {kMsgFileTransferData, "File Transfer Data"},
    {kMsgVisibility, "Visibility"},
    {kMsgGpioPinConfig, "GPIO Pin Config"},
    {kMsgSurfacePinConfig, "Surface Pin Config"},
    {kMsgReboot, "Reboot"},
    {kMsgObsolete28, "Obsolete 0x0001c"},
    {kMsgOutputUMix, "Output UMix"},
    {kMsgSetupUMix, "Setup UMix"},
    {kMsgDeleteSrcList, "Delete Src List"},
    {kMsgDeleteDstList, "Delete Dst List"},
    {kMsgInputUMix, "Input UMix"},
    {kMsgInputUMixBus, "Input UMix Bus"},
    {kMsgInputGainLevel2, "Input Gain Level2"},
    {kMsgOutputGainLevel2, "Output Gain Level2"},
    {kMsgPhantomPowerInfo, "Phantom Power Info"},
    {kMsgPeripheralAdd, "Peripheral Add"},
    {kMsgPeripheralInfo, "Peripheral Info"},
    {kMsgPeripheralDel, "Peripheral Del"},
    {kMsgUMixLioConfig, "UMix Lio Config"},
    {kMsgInputUMixDuck, "Input UMix Duck"},
    {kMsgSnmpInfo, "SNMP Info"},
    {kMsgLioWires, "LIO Wires"},
    {kMsgAudioWires, "Audio Wires"},
    {kMsgAssocConnList, "Assoc Conn List"},
    {kMsgSdPlayCtl, "SdPlayCtl"},
    {kMsgListenRequest, "Listen Request"},
    {kMsgListenResponse, "Listen Response"},
    {kMsgAddAes67Device, "Add AES67 Device"},
    {kMsgDeleteAes67Device, "Delete AES67 Device"},
    {kMsgAes67DestInfo, "AES67 Dest Info"},
    {kMsgAes67Info, "AES67 Info"},
    {kMsgConsoleString, "Console String"},
    {kMsgClipPlayerStatus, "Clip Player Status"},
    {kMsgOrqConnectionInfo, "ORQ Connection Info"},
    {kMsgDisplaySetting, "Display Setting"},
    {kMsgAssocConnectsDel, "Assoc Connects Del"},
    {kMsgAssocConnectsAdd, "Assoc Connects Add"},
    {kMsgConnectedSurfaces, "Connected Surfaces"},
    {kMsgApInputNames, "AP Input Names"},
    {kMsgApPresetNames, "AP Preset Names"},
    {kMsgRouteMasterInfo, "Route Master Info"},
    {kMsgRouteMasterSetInfo, "Route Master Set Info"},
    {kMsgTrellRemove, "Trell Remove"},
    {kMsgRqxInfo, "RQX Info"},
    {kMsgRqxDelete, "RQX Delete"},
    {kMsgCpuActive, "CPU Active"},
    {kMsgCpuSpare, "CPU Spare"},
    {kMsgClockMasterStatus, "Clock Master Status"},
    {kMsgFileTransferAckReq, "File Transfer Ack Req"},
    {kMsgProxyServerInfo, "Proxy Server Info"},
    {kMsgProxyClientInfo, "Proxy Client Info"},
    {kMsgStreamTransformInfo, "Stream Transform Info"},
    {kMsgUpdatePaths, "Update Paths"},
    {kMsgCpuFailover, "Cpu Failover"},
    {kMsgWireInfoDst, "Wire Info Dst"},
    {kMsgWireInfoSrc, "Wire Info Src"},
    {kMsgDefaultAes67VisibleSettings, "Default Aes67 Visible Settings"},
    {kMsgSrcSignalsAes67Visible, "Src Signals Aes67 Visible"},
    {kMsgDstSignalsAes67Visible, "Dst Signals Aes67 Visible"},
    {kMsgAlarmStatus, "Ethernet and Power Alarm Status"},
    {kMsgReceiverBuffering, "Receiver Buffering"},
};

} // namespace

// Gives a text for any int, so callers need no range check beforehand.
tcString MessageName(int id)
{
    // Ids that differ only above the low byte share a name: 0x0107 is looked up as 0x07. A row
    // whose id was above 0xFF could therefore never be found.
    const int low = id & 0xFF;
    for (const tcMsgName& entry : kNames) {
        if (entry.id == low)
            return entry.name;
    }
    tcString unknown;
    // The number is the low byte in decimal, not the id that was passed in: 0x01FE, if no row had
    // 0xFE, would read "unknown message id: 254".
    unknown.Format("unknown message id: %d", low);
    return unknown;
}
