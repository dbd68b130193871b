// Arbitrary bodies through the decoder of every message id of the unit link, each decoded record
// then encoded again, the way the hub and the senders use them. The first byte picks the message
// id; the rest is the body. Each record must cope with any body.
#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/FileTransferMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalListMessages.h"

#include <cstdlib>

using namespace tcIddK7Gui;

namespace {

// Takes a record type with a default constructor and member Decode and Encode. Encode runs
// whatever Decode reported, so a record left partly filled by a refused body must still encode
// without a fault.
template <class R>
void Check(const uint8_t* body, size_t size)
{
    // A new record for each call, so an input gives the same result when replayed alone as it did
    // in a long run.
    R record;
    record.Decode(body, size);
    std::vector<uint8_t> out;
    (void)record.Encode(out);
    // Bounds how far a body may grow when written back: a fixed allowance of two frame payloads
    // plus the body's own size. With a 10-byte body the output may reach 2 * kFrameMaxPayload + 10
    // bytes, and one byte more aborts. An empty body still has the fixed part, which leaves room
    // for fields that are written even when nothing was read.
    if (out.size() > 2 * kFrameMaxPayload + size)
        std::abort();
}

// The counterpart of Check for the signal lists, whose Decode and Encode are static and take the
// holder as an argument. It sets no bound on the encoded size, so here a failure shows only as a
// crash or a sanitizer report.
template <class Holder>
void CheckList(const uint8_t* body, size_t size)
{
    Holder holder;
    Holder::Decode(holder, body, size);
    std::vector<uint8_t> out;
    (void)Holder::Encode(holder, out);
}

// Maps an id to the record that reads its body. Each case returns the void call directly, so none
// can fall through into the next. A new message needs its own case here, or its bodies end in the
// default and are never decoded.
void DecodeById(uint16_t id, const uint8_t* body, size_t size)
{
    switch (id) {
    case kMsgVersion:
        return Check<tcVersion>(body, size);
    case kMsgSrcSignalList:
        return CheckList<tlSrcPList>(body, size);
    case kMsgDstSignalList:
        return CheckList<tlDstPList>(body, size);
    case kMsgDstDelete:
        return Check<tcDstDelete>(body, size);
    // Ids grouped on one return share a body layout, so both are put to the same decoder.
    case kMsgSrcDelete:
    case kMsgListenRequest:
        return Check<tcSrcDelete>(body, size);
    case kMsgLioData:
        return Check<tcLioData>(body, size);
    case kMsgSalvoData:
        return Check<tcSalvoData>(body, size);
    case kMsgNetInfo:
        return Check<tcNetInfo>(body, size);
    case kMsgHeartbeat:
        return Check<tcHeartbeat>(body, size);
    case kMsgClockInfo:
        return Check<tcClockInfo>(body, size);
    case kMsgInputGainInfo:
    case kMsgOutputGainInfo:
        return Check<tcGainInfo>(body, size);
    case kMsgInputGainLevel:
    case kMsgOutputGainLevel:
        return Check<tcGainLevel>(body, size);
    case kMsgSilenceConfig:
        return Check<tcSilenceConfig>(body, size);
    case kMsgSilenceManual:
        return Check<tcSilenceManual>(body, size);
    case kMsgTimestamp:
        return Check<tcTimeStamp>(body, size);
    case kMsgFrontPanelPassword:
        return Check<tcFpPasscode>(body, size);
    case kMsgFileTransferRequest:
        return Check<tcFileXReq>(body, size);
    case kMsgFileTransferAck:
        return Check<tcFileXAck>(body, size);
    case kMsgFileTransferData:
        return Check<tcFileXData>(body, size);
    case kMsgVisibility:
        return Check<tcVisibility>(body, size);
    case kMsgGpioPinConfig:
        return Check<tcGpioPinConfig>(body, size);
    case kMsgSurfacePinConfig:
        return Check<tcSurfPinConfig>(body, size);
    case kMsgReboot:
        return Check<tcReboot>(body, size);
    case kMsgOutputUMix:
        return Check<tcVMixOutput>(body, size);
    case kMsgSetupUMix:
        return Check<tcVMixSetup>(body, size);
    case kMsgDeleteSrcList:
        return Check<tcDeleteSrcList>(body, size);
    case kMsgDeleteDstList:
        return Check<tcDeleteDstList>(body, size);
    case kMsgInputUMix:
        return Check<tcVMixInput>(body, size);
    case kMsgInputUMixBus:
        return Check<tcVMixInputBus>(body, size);
    // The second form of the gain level has its own record, so it must not be merged with the
    // cases of the first.
    case kMsgInputGainLevel2:
    case kMsgOutputGainLevel2:
        return Check<tcGainLevel2>(body, size);
    case kMsgPhantomPowerInfo:
        return Check<tcPhantomPower>(body, size);
    case kMsgPeripheralAdd:
        return Check<tcPeripheralAdd>(body, size);
    case kMsgPeripheralInfo:
        return Check<tcPeripheralList>(body, size);
    // Removing a peripheral and removing an AES67 device read the same record.
    case kMsgPeripheralDel:
    case kMsgDeleteAes67Device:
        return Check<tcPeripheralDel>(body, size);
    case kMsgUMixLioConfig:
        return Check<tcVMixLioConfig>(body, size);
    case kMsgInputUMixDuck:
        return Check<tcVMixInputDuck>(body, size);
    case kMsgSnmpInfo:
        return Check<tcSnmpInfo>(body, size);
    case kMsgLioWires:
    case kMsgAudioWires:
        return Check<tcWireList>(body, size);
    case kMsgAssocConnList:
        return Check<tcAssocConnList>(body, size);
    case kMsgSdPlayCtl:
        return Check<tcSDPlayCtl>(body, size);
    case kMsgListenResponse:
        return Check<tcListenResponse>(body, size);
    case kMsgAddAes67Device:
        return Check<tcAES67DevAdd>(body, size);
    case kMsgAes67Info:
        return Check<tcAES67Info>(body, size);
    case kMsgConsoleString:
        return Check<tcConsoleString>(body, size);
    case kMsgClipPlayerStatus:
        return Check<tcClipPlayerStatus>(body, size);
    case kMsgOrqConnectionInfo:
        return Check<tcOrqConnList>(body, size);
    case kMsgDisplaySetting:
        return Check<tcDispSettings>(body, size);
    case kMsgAssocConnectsDel:
        return Check<tcAssocConnDel>(body, size);
    case kMsgAssocConnectsAdd:
        return Check<tcAssocConnAdd>(body, size);
    case kMsgConnectedSurfaces:
        return Check<tcSurfaceList>(body, size);
    case kMsgApInputNames:
    case kMsgApPresetNames:
        return Check<tcApNameList>(body, size);
    case kMsgRouteMasterInfo:
        return Check<tcRouteMasterInfo>(body, size);
    case kMsgRouteMasterSetInfo:
        return Check<tcRouteMasterSetInfo>(body, size);
    case kMsgTrellRemove:
        return Check<tcTrellRemove>(body, size);
    case kMsgRqxInfo:
        return Check<tcRQXInfo>(body, size);
    case kMsgRqxDelete:
        return Check<tcRQXDelete>(body, size);
    case kMsgCpuActive:
        return Check<tcCpuActive>(body, size);
    case kMsgCpuSpare:
        return Check<tcCpuSpare>(body, size);
    case kMsgClockMasterStatus:
        return Check<tcClockMasterStatus>(body, size);
    case kMsgFileTransferAckReq:
        return Check<tcFileXAckReq>(body, size);
    case kMsgProxyServerInfo:
        return Check<tcProxyServerInfo>(body, size);
    case kMsgProxyClientInfo:
        return Check<tcProxyClientInfo>(body, size);
    case kMsgStreamTransformInfo:
        return Check<tcStreamTransformInfo>(body, size);
    case kMsgUpdatePaths:
        return Check<tcUpdatePaths>(body, size);
    case kMsgCpuFailover:
        return Check<tcCpuFailover>(body, size);
    case kMsgWireInfoDst:
    case kMsgWireInfoSrc:
        return Check<tcWireInfo>(body, size);
    case kMsgDefaultAes67VisibleSettings:
        return Check<tcDefAES67Visible>(body, size);
    case kMsgSrcSignalsAes67Visible:
    case kMsgDstSignalsAes67Visible:
        return Check<tcAES67Visible>(body, size);
    case kMsgAlarmStatus:
        return Check<tcAlarmStatus>(body, size);
    case kMsgReceiverBuffering:
        return Check<tcRxBuffering>(body, size);
    // Ids in range that have no case end here, and the input counts as handled.
    default:
        return;
    }
}

} // namespace

// libFuzzer calls this repeatedly in one process. Failures are reported by aborting, not through
// the return value, which is 0 for every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without an id byte, data[0] would be read out of bounds and size - 1 would wrap to a huge
    // length.
    if (size < 1)
        return 0;
    // The remainder keeps ids within 0 to 97: byte 97 stays 97, 98 gives 0 and 255 gives 59. A
    // message with a higher id is reached only if the divisor is raised, which also changes the
    // message that saved inputs with larger first bytes select. A one-byte input gives a body of
    // size 0, whose pointer must not be read.
    DecodeById(data[0] % 98, data + 1, size - 1);
    return 0;
}
