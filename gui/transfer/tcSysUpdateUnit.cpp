/*
 * Copies a unit's proxy state into a plain snapshot that an update worker can read in its own
 * thread.
 */
#include "gui/transfer/tcSysUpdateUnit.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"

tcSysUpdateUnit tcSysUpdateUnit::FromSquare(const tcSquare& square)
{
    const tcSquareState& state = square.State();
    const uint32_t flags2 = square.TrellInfo().featureFlags2;
    tcSysUpdateUnit unit;
    unit.unitId = square.TrellId();
    unit.found = true;
    unit.name = square.GetName();
    // The four paths are positional: release folder and name, then marker folder and name.
    unit.releaseDir = state.updatePaths[0];
    unit.releaseFileName = state.updatePaths[1];
    unit.markerDir = state.updatePaths[2];
    unit.markerName = state.updatePaths[3];
    unit.mainAddress = state.ipAddress;
    unit.spareAddress = square.GetBackupCpuInfo();
    // Each flag is tested alone, so 0x10200 sets both this and takesFtp.
    unit.installsInBand = (flags2 & kFlagInstallInBand) != 0;
    unit.takesFtp = (flags2 & kFlagFtpRelease) != 0;
    unit.hasBackupCpu = square.HasBackupCpu();
    unit.spareReady = square.GetBackupCpuState() == 1;
    return unit;
}

tcSysUpdateUnit tcSysUpdateUnit::FromHub(const tcSquareManager& hub, int unitId)
{
    const tcSquare* square = hub.GetSquare(unitId);
    if (square == nullptr) {
        // The defaults leave found false, on which the worker rejects the unit.
        tcSysUpdateUnit unit;
        unit.unitId = unitId;
        return unit;
    }
    return FromSquare(*square);
}
